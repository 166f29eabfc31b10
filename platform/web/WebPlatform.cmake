# The web edition's runner: the same runner as the native one, on the browser's canvas and Web Audio
# (platform/web/), with the page's script linked into the program.
add_library(platform_runtime STATIC
  FramePresenter.cpp
  Letterbox.cpp
  LiveCounts.cpp
  Platform.cpp
  ProgramOptions.cpp
  ProgramRunner.cpp
  Script.cpp
  web/BrowserPictureCodec.cpp
  web/WebMessageCatalogue.cpp
  web/WebAudio.cpp
  web/WebEdition.cpp
  web/WebPlatform.cpp)
target_include_directories(platform_runtime PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(platform_runtime PUBLIC engine_scene engine_audio)
# The packaged tree: assets under /assets, the message catalogues under /locale. A program in a page has
# no folder of its own, so the paths from it lead nowhere and these are used.
target_compile_definitions(platform_runtime PRIVATE
  PAWVELLA_ASSETS_FROM_PROGRAM="${PAWVELLA_ASSETS_FROM_PROGRAM}"
  PAWVELLA_LOCALE_FROM_PROGRAM="${PAWVELLA_LOCALE_FROM_PROGRAM}"
  PAWVELLA_SOURCE_ASSET_DIR="/assets"
  PAWVELLA_VERSION="${PROJECT_VERSION}"
  PAWVELLA_BUILD_LOCALE_DIR="/locale")
set(web "${CMAKE_CURRENT_SOURCE_DIR}/web")
target_link_options(platform_runtime INTERFACE
  "SHELL:--js-library ${web}/pawvella-library.js"
  "SHELL:--pre-js ${web}/pawvella-pre.js"
  -lidbfs.js
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[]
  -sENVIRONMENT=web
  --use-preload-plugins)
set_property(TARGET platform_runtime APPEND PROPERTY INTERFACE_LINK_DEPENDS
  "${web}/pawvella-library.js" "${web}/pawvella-pre.js")
