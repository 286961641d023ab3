# The three examples, each tested on its own, with none of the window.
set(FUNK_EXAMPLE_TEST_LIBS funk_scene funk_render funk_testsupport OpenGL::GL OpenGL::GLU)

funk_add_test(test_fountain SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fountain.cpp
              LIBS ${FUNK_EXAMPLE_TEST_LIBS})
funk_add_test(test_fire SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fire.cpp
              LIBS ${FUNK_EXAMPLE_TEST_LIBS})
funk_add_test(test_fireworks SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fireworks.cpp
              LIBS ${FUNK_EXAMPLE_TEST_LIBS})
