# The desktop program: GTK + WebKitGTK backend of the shell, the embedded interface, main().
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 libsoup-3.0)
# The GL probe that decides the web view's compositing (libepoxy comes with GTK).
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_program(NPM npm)

option(QUILLON_BUILD_UI "Build the interface with npm as part of the build" ON)
set(QUILLON_DISTRIBUTION "development" CACHE STRING "Packaging name reported to the page")
set(QUILLON_UPDATE_FEED_URL "https://quillon.example/releases/latest/download/latest.json"
  CACHE STRING "Release manifest the updater reads")
set(QUILLON_RELEASE_BASE_URL "https://quillon.example/releases"
  CACHE STRING "Release pages; version v is <base>/tag/v<v>")
set(QUILLON_UPDATE_PUBLIC_KEY "" CACHE STRING
  "minisign public key of update packages (Base64 of the key file); empty: no online updates")

# 1. The interface (ui/dist), rebuilt when its sources or the release page base change.
set(ui_stamp "${CMAKE_BINARY_DIR}/ui-dist.stamp")
set(release_base_stamp "${CMAKE_BINARY_DIR}/release-base.txt")
file(CONFIGURE OUTPUT "${release_base_stamp}" CONTENT "${QUILLON_RELEASE_BASE_URL}\n")
if(QUILLON_BUILD_UI AND NPM)
  file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/ui/src/*" "${CMAKE_SOURCE_DIR}/ui/public/*" "${CMAKE_SOURCE_DIR}/ui/*.html"
    "${CMAKE_SOURCE_DIR}/ui/*.ts" "${CMAKE_SOURCE_DIR}/ui/*.json")
  add_custom_command(OUTPUT "${ui_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E env "VITE_RELEASE_BASE_URL=${QUILLON_RELEASE_BASE_URL}"
      "${NPM}" run build -w ui --silent
    COMMAND "${CMAKE_COMMAND}" -E touch "${ui_stamp}"
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DEPENDS ${ui_sources} "${CMAKE_SOURCE_DIR}/package-lock.json" "${release_base_stamp}"
    COMMENT "Building the interface"
    VERBATIM)
else()
  file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS "${QUILLON_UI_DIST}/*")
  add_custom_command(OUTPUT "${ui_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${ui_stamp}"
    DEPENDS ${dist_files})
endif()

# 2. Embedded resources: the pages under /com/quillon/app, the bridge script under /com/quillon/shell.
set(assets_xml "${CMAKE_CURRENT_BINARY_DIR}/assets.gresource.xml")
set(assets_c "${CMAKE_CURRENT_BINARY_DIR}/assets.gresource.c")
add_custom_command(OUTPUT "${assets_c}"
  COMMAND "${CMAKE_COMMAND}" -DDIST=${QUILLON_UI_DIST} -DXML=${assets_xml} -DPREFIX=/com/quillon/app
    -P "${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake"
  COMMAND "${GLIB_COMPILE_RESOURCES}" --sourcedir=${QUILLON_UI_DIST} --generate-source
    --c-name=quillon_assets --target=${assets_c} ${assets_xml}
  DEPENDS "${ui_stamp}" "${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake"
  COMMENT "Embedding the interface"
  VERBATIM)
set(shell_xml "${CMAKE_CURRENT_BINARY_DIR}/shell.gresource.xml")
file(WRITE "${shell_xml}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<gresources><gresource prefix=\"/com/quillon/shell\"><file>bridge.js</file></gresource></gresources>
")
set(shell_c "${CMAKE_CURRENT_BINARY_DIR}/shell.gresource.c")
add_custom_command(OUTPUT "${shell_c}"
  COMMAND "${GLIB_COMPILE_RESOURCES}" --sourcedir=${CMAKE_CURRENT_SOURCE_DIR}/shell
    --generate-source --c-name=quillon_shell --target=${shell_c} ${shell_xml}
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/shell/bridge.js" "${shell_xml}"
  VERBATIM)

# 3. The GTK backend of the shell and the program.
add_library(quillon-shell STATIC
  shell/gl_probe.cpp
  shell/gtk_save_dialog.cpp
  shell/gtk_shell.cpp
  shell/webkit_compat.cpp
  shell/webkit_page.cpp
  shell/webkit_scheme.cpp)
target_link_libraries(quillon-shell PUBLIC quillon-bridge quillon-assets PkgConfig::WEBKIT
  PkgConfig::EPOXY)
quillon_warnings(quillon-shell)

# Everything of the program but its packaging name, linked into two executables: the local build
# ("development", or QUILLON_DISTRIBUTION) and the packaged one ("deb"), so packaging the tree
# that was built and tested costs one more link instead of a second build.
add_library(quillon-program OBJECT
  run.cpp
  process_restart.cpp
  "${assets_c}"
  "${shell_c}")
target_link_libraries(quillon-program PUBLIC quillon-shell quillon-commands quillon-app-core)
target_compile_definitions(quillon-program PRIVATE
  "QUILLON_UPDATE_FEED_URL=\"${QUILLON_UPDATE_FEED_URL}\""
  "QUILLON_RELEASE_BASE_URL=\"${QUILLON_RELEASE_BASE_URL}\""
  "QUILLON_UPDATE_PUBLIC_KEY=\"${QUILLON_UPDATE_PUBLIC_KEY}\"")
target_compile_options(quillon-program PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror>)

function(quillon_program target distribution)
  add_executable(${target} main.cpp build_distribution.cpp)
  target_link_libraries(${target} PRIVATE quillon-program)
  target_compile_definitions(${target} PRIVATE "QUILLON_DISTRIBUTION=\"${distribution}\"")
  quillon_warnings(${target})
endfunction()

quillon_program(quillon "${QUILLON_DISTRIBUTION}")
# The packaged program: also named quillon, in a folder of its own; the package installs it.
quillon_program(quillon-packaged deb)
set_target_properties(quillon-packaged PROPERTIES OUTPUT_NAME quillon
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/packaged")
install(TARGETS quillon-packaged RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
