# The engine's C++ interface: headers generated at build time from the installed
# type libraries (never committed), the SDK's link libraries, and the engine's
# own program folder as run path.
set(LO_PROGRAM_DIR /usr/lib/libreoffice/program CACHE PATH "engine program folder")
set(LO_SDK_DIR /usr/lib/libreoffice/sdk CACHE PATH "engine SDK folder")
set(UNO_GEN_DIR ${CMAKE_BINARY_DIR}/uno-include)

add_custom_command(
  OUTPUT ${UNO_GEN_DIR}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${UNO_GEN_DIR}
  COMMAND ${LO_SDK_DIR}/bin/cppumaker -Gc -O${UNO_GEN_DIR}
          ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${UNO_GEN_DIR}/stamp
  DEPENDS ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
  COMMENT "Generating the engine's C++ interface headers")
add_custom_target(uno_headers DEPENDS ${UNO_GEN_DIR}/stamp)

add_library(uno_sdk INTERFACE)
add_dependencies(uno_sdk uno_headers)
target_include_directories(uno_sdk SYSTEM INTERFACE ${UNO_GEN_DIR} ${LO_SDK_DIR}/include)
target_compile_definitions(uno_sdk INTERFACE LINUX UNX CPPU_ENV=gcc3
  LO_PROGRAM_DIR="${LO_PROGRAM_DIR}")
target_link_directories(uno_sdk INTERFACE ${LO_SDK_DIR}/lib)
target_link_libraries(uno_sdk INTERFACE uno_cppuhelpergcc3 uno_cppu uno_sal uno_salhelpergcc3)
target_link_options(uno_sdk INTERFACE "-Wl,-rpath,${LO_PROGRAM_DIR}")
