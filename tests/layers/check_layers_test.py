"""The layer check catches each kind of wrong include, names the file and line, and lets the right ones be."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.py")


def run_checker(files):
    """Runs the checker on a tree holding `files` (path -> text); returns (status, output)."""
    with tempfile.TemporaryDirectory() as top:
        os.makedirs(os.path.join(top, "engine"))
        for path, text in files.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECKER, top], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_each_wrong_include_is_reported_with_its_place(self):
        cases = [
            ("engine/scene/Node.cpp", '#include "Classes/UserManager.h"\n'),
            ("engine/scene/Node.cpp", '#include "scenes/ParentScene.h"\n'),
            ("engine/audio/Sound.cpp", '#include "platform/native/AudioDevice.h"\n'),
            ("engine/audio/Sound.cpp", "#include <SDL_mixer.h>\n"),
            ("engine/render/GL.h", "  #  include <EGL/egl.h>\n"),
            ("engine/base/Log.cpp", '#include "jni/utils/JavaVmHolder.h"\n'),
            ("Classes/GameApplication.cpp", '#include "platform/Platform.h"\n'),
            ("Classes/ui/DialogLayer.cpp", '#include "../platform/Platform.h"\n'),
            ("Classes/SystemFunction.cpp", '#include "jni/utils/SystemFunctionManager.h"\n'),
            ("Classes/scenes/Home.cpp", "#include <SDL2/SDL.h>\n"),
            ("jni/utils/NativeMethods.cpp", '#include "platform/Platform.h"\n'),
            ("app/main.cpp", "#include <SDL.h>\n"),
            ("Classes/scenes/Home.cpp", "#include <emscripten.h>\n"),
            # Inside platform/: the runner below the editions, no edition in another's files, none in the
            # game's, and each edition's device libraries in it alone.
            ("platform/runner/ProgramRunner.cpp", '#include "platform/native/desktop/DesktopPlatform.h"\n'),
            ("platform/runner/ProgramRunner.cpp", '#include "platform/web/WebPlatform.h"\n'),
            ("platform/runner/FramePresenter.cpp", "#include <SDL.h>\n"),
            ("platform/runner/ProgramRunner.cpp", "#include <emscripten/html5.h>\n"),
            ("platform/web/WebPlatform.cpp", '#include "platform/native/headless/HeadlessGlContext.h"\n'),
            ("platform/native/NativeEdition.cpp", '#include "platform/web/WebAudio.h"\n'),
            ("platform/web/WebAudio.cpp", "#include <SDL_mixer.h>\n"),
            ("platform/native/desktop/DesktopPlatform.cpp", "#include <emscripten.h>\n"),
            ("platform/native/NativeEdition.cpp", '#include "GameApplication.h"\n'),
            ("platform/web/WebEdition.cpp", '#include "Classes/SystemFunction.h"\n'),
            ("platform/runner/Script.cpp", '#include "../../Classes/scenes/Home.h"\n'),
            ("platform/native/AudioDevice.cpp", '#include "platform/AudioDevice.h"\n'),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line.strip()):
                status, output = run_checker({path: "// first line\n" + line})
                self.assertEqual(status, 1, output)
                self.assertIn(f"{path}:2: ", output)

    def test_includes_that_point_down_pass(self):
        status, output = run_checker({
            "engine/scene/Node.cpp": '#include "engine/scene/Node.h"\n#include <GLES2/gl2.h>\n#include <vector>\n',
            "Classes/scenes/Home.cpp": '#include "Home.h"\n#include "ui/DialogLayer.h"\n#include "engine/scene/Scene.h"\n',
            "jni/utils/NativeMethods.cpp": '#include "Classes/SystemFunctionBackend.h"\n#include <jni.h>\n',
            "app/main.cpp": '#include "GameApplication.h"\n#include "platform/runner/Edition.h"\n',
            "platform/native/desktop/DesktopPlatform.cpp": (
                '#include <SDL.h>\n#include <EGL/egl.h>\n#include "platform/native/headless/HeadlessGlContext.h"\n'
                '#include "platform/runner/Platform.h"\n#include "engine/render/GL.h"\n'),
            "platform/web/WebEdition.cpp": (
                '#include <emscripten.h>\n#include "platform/web/WebAudio.h"\n#include "platform/runner/ProgramRunner.h"\n'),
            "platform/runner/ProgramRunner.cpp": '#include "platform/runner/Script.h"\n#include "engine/base/Log.h"\n#include <vector>\n',
            "tests/engine/audio/SoundTest.cpp": "#include <SDL.h>\n",
            "engine/README.md": '#include "Classes/not-a-source.h"\n',
        })
        self.assertEqual(status, 0, output)
        self.assertEqual(output, "")


if __name__ == "__main__":
    unittest.main()
