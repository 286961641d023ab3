funk_add_test(test_framecycle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_framecycle.cpp
  LIBS funk_app funk_testsupport)

# The same window on a screen scaled by two: the scene counts in device pixels.
funk_add_test(test_hidpi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_hidpi.cpp
  LIBS funk_app)
set_tests_properties(test_hidpi PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2")

# No frame allocates once the program runs.
funk_add_test(test_frame_allocations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frame_allocations.cpp
  LIBS funk_app)

# The running window moved between a screen at ratio 1 and one at 1.5 or 2, starting on either:
# each run has an X display of its own with two monitors (two_screens.sh).
add_executable(test_screen_scale ${CMAKE_CURRENT_LIST_DIR}/test_screen_scale.cpp)
target_link_libraries(test_screen_scale PRIVATE funk_app Qt6::Test)
foreach(ratio 1.5 2)
  foreach(start LEFT RIGHT)
    add_test(NAME test_screen_scale_${ratio}_from_${start}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/two_screens.sh ${ratio} ${start}
                     $<TARGET_FILE:test_screen_scale>)
  endforeach()
endforeach()
