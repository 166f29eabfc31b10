# The web edition (emscripten; scripts/web.sh, docs/web.md): the program in a page, on one thread, with
# the browser's canvas, input, sound, codecs and storage. What it is made of, in one table.
pawvella_edition(web
  # A frame loop the browser drives, and the page's side of the runner.
  ENTRY             platform/web/WebEdition.cpp
  # A WebGL 1 canvas; its clock the page's, or whole frames for a test.
  PLATFORM          platform/web/WebPlatform.cpp
  # Web Audio, fed by the page's script.
  AUDIO_BACKEND     platform/web/WebAudio.cpp
  # The same .mo catalogues, read by the program itself, in the browser's language.
  MESSAGE_CATALOGUE platform/web/WebMessageCatalogue.cpp
  # The browser's own decoders and encoders.
  PICTURE_CODEC     platform/web/BrowserPictureCodec.cpp
  # A page has no threads: each job runs on the main thread from the frame loop. Its file system has
  # neither the call that refuses to replace a name nor locks, and needs neither with one writer.
  FILE_WRITER       engine/io/BackgroundWriterInline.cpp
                    engine/io/FileCallsBasic.cpp
  # The same as the native edition's, with the browser's album as their new-picture hook.
  SYSTEM_FUNCTIONS  app/PlatformSystemFunctions.cpp
  # The packaged tree of the site (cmake/PawvellaWebSite.cmake): a program in a page has no folder of its
  # own, so the paths from it lead nowhere and these are used.
  ASSET_DIR         "/assets"
  LOCALE_DIR        "/locale"
  LINK_OPTIONS      "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/pawvella-library.js"
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/pawvella-storage.js"
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/pawvella-pre.js"
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/pawvella-context.js"
                    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/pawvella-limits.js"
                    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
                    -sALLOW_MEMORY_GROWTH=1
                    -sEXPORTED_RUNTIME_METHODS=[]
                    -sENVIRONMENT=web
                    --use-preload-plugins)
