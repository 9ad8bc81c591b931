# The browser build: the same game, with the engine's device parts built for the web, compiled by
# Debian's emscripten against the libraries that scripts/web/build-deps.sh builds from Debian's
# sources. The page (index.html, index.js, index.wasm and index.data, the content and the font
# packed as data) goes to GIFTPIN_WEB_PAGE_DIR.

set(GIFTPIN_WEB_PAGE_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
set(GIFTPIN_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# The libraries are built static; their packages name the targets <name>-static.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# Native WebAssembly exceptions: the engine catches a failing component call and goes on.
target_compile_options(giftpin_options INTERFACE -fwasm-exceptions
                       # Debian's clang 14 with libc++ 13 has coroutines only as experimental.
                       -Wno-deprecated-experimental-coroutine)
target_link_options(giftpin_options INTERFACE -fwasm-exceptions)

set(shell ${PROJECT_SOURCE_DIR}/src/app/web/index.html)
set(page_js ${PROJECT_SOURCE_DIR}/src/platform/web/page.js)
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)

set_target_properties(giftpin PROPERTIES OUTPUT_NAME index SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${GIFTPIN_WEB_PAGE_DIR}
                      LINK_DEPENDS "${shell};${page_js};${content_files}")
target_link_options(giftpin PRIVATE
                    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=FS
                    -sMINIFY_HTML=0 # its minifier is not packaged with Debian's emscripten
                    -lidbfs.js
                    # What SDL's own JavaScript calls, as its emscripten port would include
                    # (in a file: the build tools would read the $ of the names as variables).
                    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/src/platform/web/sdl-library-functions.json"
                    "SHELL:--shell-file ${shell}"
                    "SHELL:--pre-js ${page_js}"
                    # The content where the game looks for it by default.
                    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@${PROJECT_SOURCE_DIR}/content"
                    "SHELL:--preload-file ${GIFTPIN_WEB_FONT}@${GIFTPIN_WEB_FONT}")
