# Window, controls and handlers: the real widgets, under Xvfb where there is no display.
funk_add_test(test_spinedit SOURCES test_spinedit.cpp AppTestMain.h LIBS funk_app)
funk_add_test(test_radiogroup SOURCES test_radiogroup.cpp AppTestMain.h LIBS funk_app)
funk_add_test(test_application SOURCES test_application.cpp AppTestMain.h LIBS funk_app)
funk_add_test(test_scenewindow SOURCES test_scenewindow.cpp AppTestMain.h LIBS funk_app)

# The real window: it needs every part of the application and an OpenGL context.
find_package(X11 REQUIRED)
funk_add_test(test_window SOURCES test_window.cpp AppTestMain.h FormTestSupport.h
              LIBS funk_app X11::xcb)
funk_add_test(test_controls SOURCES test_controls.cpp AppTestMain.h FormTestSupport.h
              LIBS funk_app)
# Start-up on a platform without OpenGL (the test sets QT_XCB_GL_INTEGRATION=none itself).
funk_add_test(test_window_nogl SOURCES test_window_nogl.cpp AppTestMain.h LIBS funk_app)
