# The three examples, each compiled with its own test so that the test needs none of the window.
set(FUNK_EXAMPLE_TEST_LIBS funk_render funk_particles funk_math funk_testsupport OpenGL::GL OpenGL::GLU)

funk_add_test(test_fountain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fountain.cpp ${PROJECT_SOURCE_DIR}/scene/Fountain.cpp
          ${PROJECT_SOURCE_DIR}/scene/ParticleView.cpp
  LIBS ${FUNK_EXAMPLE_TEST_LIBS})
funk_add_test(test_fire
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fire.cpp ${PROJECT_SOURCE_DIR}/scene/Fire.cpp
          ${PROJECT_SOURCE_DIR}/scene/ParticleView.cpp
          ${PROJECT_SOURCE_DIR}/scene/SceneFrame.cpp
  LIBS ${FUNK_EXAMPLE_TEST_LIBS})
funk_add_test(test_fireworks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fireworks.cpp ${PROJECT_SOURCE_DIR}/scene/Fireworks.cpp
          ${PROJECT_SOURCE_DIR}/scene/ParticleView.cpp
          ${PROJECT_SOURCE_DIR}/scene/SceneFrame.cpp
  LIBS ${FUNK_EXAMPLE_TEST_LIBS})
