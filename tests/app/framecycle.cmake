funk_add_test(test_framecycle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_framecycle.cpp
  LIBS funk_app)

# The same window on a screen scaled by two: the scene counts in device pixels.
funk_add_test(test_hidpi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hidpi.cpp
  LIBS funk_app)
set_tests_properties(test_hidpi PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2")

# No frame allocates once the program runs.
funk_add_test(test_frame_allocations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frame_allocations.cpp
  LIBS funk_app)
