# The web build: build-web/ becomes the page's folder (index.html, its
# scripts, zwermvonk.wasm and the two data files). It compiles only the
# system's code, the platform and the page's host; the content tools of a
# native build make the data, as they do there.
# The host unwinds the program with C++ exceptions (a stop, the exit service).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(ZV_BIN_DIR ${CMAKE_BINARY_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZV_BIN_DIR})

set(ZV_NATIVE_TOOLS_DIR "" CACHE PATH "The bin/ folder of a native build, whose content tools make the data")
foreach(tool zwermcompose zwermpicgen zwermgfx)
  if(NOT EXISTS ${ZV_NATIVE_TOOLS_DIR}/${tool})
    message(FATAL_ERROR "ZV_NATIVE_TOOLS_DIR (${ZV_NATIVE_TOOLS_DIR}) has no ${tool}: build the native tools first")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${ZV_NATIVE_TOOLS_DIR}/${tool})
endforeach()

add_subdirectory(platform)
add_subdirectory(gfx)
add_subdirectory(player)
add_subdirectory(demo)
add_subdirectory(system)
add_subdirectory(data)
add_subdirectory(host/web)
