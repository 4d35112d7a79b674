# The web build: build-web/ becomes the page's folder (index.html, its
# scripts, zwermvonk.wasm and the two data files). It compiles only the
# system's code, the platform, the one run (host/run) and the page's host; the build tools of a
# native build draw the glyphs and make the data, as they do there.
# The host unwinds the program with C++ exceptions (a stop, the exit service).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(ZV_BIN_DIR ${CMAKE_BINARY_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZV_BIN_DIR})

set(ZV_NATIVE_BUILD_DIR "" CACHE PATH "A native build, whose build tools make the glyphs and the data")
foreach(tool bin/zwermcompose bin/zwermpicgen bin/zwermgfx platform/glyphgen/zwermglyphs)
  get_filename_component(name ${tool} NAME)
  if(NOT EXISTS ${ZV_NATIVE_BUILD_DIR}/${tool})
    message(FATAL_ERROR "ZV_NATIVE_BUILD_DIR (${ZV_NATIVE_BUILD_DIR}) has no ${tool}: build the native tools first")
  endif()
  add_executable(${name} IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${ZV_NATIVE_BUILD_DIR}/${tool})
endforeach()

add_subdirectory(platform)
add_subdirectory(gfx)
add_subdirectory(player)
add_subdirectory(demo)
add_subdirectory(system)
add_subdirectory(data)
add_subdirectory(host/common)
add_subdirectory(host/run)
add_subdirectory(host/web)
