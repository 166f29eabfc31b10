# The native edition: one program that opens a desktop window, or with --headless an offscreen context
# whose clock moves by whole frames (tests, CI, screenshots). What it is made of, in one table.
pawvella_edition(native
  ENTRY             platform/native/NativeEdition.cpp
  # An SDL2 window with its stuck-call watch, or an EGL surfaceless context.
  PLATFORM          platform/native/desktop/DesktopPlatform.cpp
                    platform/native/desktop/StuckCallWatch.cpp
                    platform/native/headless/HeadlessPlatform.cpp
  # SDL_mixer, on the dummy driver headless.
  AUDIO_BACKEND     platform/native/AudioDevice.cpp
  # gettext's .mo catalogues, in the language the environment names.
  MESSAGE_CATALOGUE platform/native/GettextCatalogue.cpp
  # libpng and libjpeg-turbo.
  PICTURE_CODEC     engine/render/PictureCodec.cpp
  # A worker thread of its own, and the file calls that refuse to replace a name and lock a file.
  FILE_WRITER       engine/io/BackgroundWriterWorker.cpp
                    engine/io/FileCallsLinux.cpp
  # The pictures folder and the window's message box; no more-games page.
  SYSTEM_FUNCTIONS  app/PlatformSystemFunctions.cpp
  ASSET_DIR         "${CMAKE_SOURCE_DIR}/assets"
  LOCALE_DIR        "${PAWVELLA_BUILD_LOCALE_DIR}"
  LIBRARIES         platform_headless_gl SDL2::SDL2 PkgConfig::SDL2_MIXER ${CMAKE_DL_LIBS})
