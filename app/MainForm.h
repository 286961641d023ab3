#pragma once

#include <memory>

#include <QMainWindow>

#include "scene/SceneState.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QOpenGLContext;
class QRadioButton;
class QTimer;
class TRadioGroup;
class TSceneWindow;
class TSpinEdit;

// The demonstration's one window: menu, timer, control panels over an OpenGL scene.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and its controls and runs FormCreate. An exception escaping
    // FormCreate is reported (ReportException) and the window stays usable but draws nothing.
    TForm1();
    // Runs FormDestroy; its failure is reported.
    ~TForm1() override;

    // The window's own events.
    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Timer1Timer();

    // Menu.
    void FontaeneClick();
    void FeuerClick();
    void FeuerwerkClick();
    void Ende1Click();

    // Controls.
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void SpinEdit2Change();
    void SpinEdit3Change();
    void SpinEdit4Change();
    void SpinEdit5Change();

    // Size of the scene's drawing area in device pixels.
    int ClientWidth() const;
    int ClientHeight() const;

    // Writes the scheme of the colour button checked into the scene, whoever checked it.
    void ColourSchemeToggled();

    // The scene's state. Its particle followed is chosen by the picture tool: the window itself
    // offers no way to choose one yet.
    TSceneState Scene;

    TSceneWindow* WindowDC = nullptr;
    std::unique_ptr<QOpenGLContext> RenderContext;
    // The device pixel ratio the fonts and sizes in force were made for.
    qreal ScenePixelRatio = 1.0;

    // Menu and timer.
    QAction* Fontaene = nullptr;
    QAction* Feuer = nullptr;
    QAction* Feuerwerk = nullptr;
    QAction* Ende1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The client area below the menu: the scene fills it, the controls lie over it.
    QWidget* ClientArea = nullptr;

    TRadioGroup* RadioGroup1 = nullptr;
    TRadioGroup* RadioGroup2 = nullptr;
    TRadioGroup* RadioGroup3 = nullptr;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    TSpinEdit* SpinEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

    QFrame* Panel2 = nullptr;
    QLabel* Panel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TSpinEdit* Wert1 = nullptr;
    TSpinEdit* Wert2 = nullptr;
    TSpinEdit* Wert3 = nullptr;

    QFrame* Panel5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;
    TSpinEdit* SpinEdit3 = nullptr;
    TSpinEdit* SpinEdit4 = nullptr;
    TSpinEdit* SpinEdit5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;

private:
    void CreateControls();                                 // Panels.cpp
    void LayoutControls(int outerWidth, int outerHeight);  // Panels.cpp
    void InitialiseScene();                                // FrameCycle.cpp: OpenGL start-up
    void BuildSceneFonts();                                // FrameCycle.cpp
    // Rebuilds the fonts and resets the point size when the scene's ratio has changed.
    void FollowScenePixelRatio();         // FrameCycle.cpp
    void ShowFireworksPanel(bool shown);  // FrameCycle.cpp
    void ResetValueFields();

    // Whether a present has made the window's buffers take its shown size (FormPaint).
    bool BuffersFollowWindow = false;
};
