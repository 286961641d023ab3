# Included right after project() by `scripts/test.sh --sanitize` (CMAKE_PROJECT_INCLUDE), for
# the sanitizer build only: every executable built after this point keeps Mesa's driver loaded
# until the process ends, so that LeakSanitizer can name it (tests/support/KeepGLDriverLoaded.cpp).
if(NOT FUNKENREIGEN_SANITIZE)
  return()
endif()

set(FUNK_DRI_DRIVER_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri" CACHE PATH
    "Where Mesa's DRI drivers are installed")
add_library(funk_keep_gl_driver OBJECT ${CMAKE_CURRENT_LIST_DIR}/../tests/support/KeepGLDriverLoaded.cpp)
target_compile_options(funk_keep_gl_driver PRIVATE -Wall -Wextra)
target_compile_definitions(funk_keep_gl_driver PRIVATE FUNK_DRI_DRIVER_DIR="${FUNK_DRI_DRIVER_DIR}")
link_libraries(funk_keep_gl_driver ${CMAKE_DL_LIBS})
