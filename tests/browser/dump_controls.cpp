// funkenreigen-dump-controls WIDTHxHEIGHT: builds the desktop's window at that outer size and
// prints every named control as JSON, for the browser tests to hold the page against. The
// window takes the screen's work area as the desktop does, so run it on a screen of exactly
// that size (an Xvfb display with no panels): the tool refuses any other.
//
// Printed: {"outer": [w, h], "menuBar": {"height", "items": [...], "font"}, "controls": [{"name",
// "class", "parent", "geometry": [left, top, width, height] relative to the parent, "text",
// "tooltip", "checked", "readOnly", "visible", "enabled", "font": {"family", "pixelSize"},
// "items": [...] of a radio group}], "table": [{"name", "kind", "parent", "box", "caption",
// "hint", "start", "items", "writes", "pageOwn"}]}, the table the panels are made from, as the
// native side reads it ("box": [left, top, width, height] in the parent, null for a group the
// layout rule places).

#include <cstdio>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/RadioGroup.h"
#include "app/SpinEdit.h"
#include "math/FireUtils.h"
#include "scene/PanelControls.h"

namespace {

QJsonArray GeometryOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The font the control is drawn with, as the font matcher resolved it.
QJsonObject DescribeFont(const QWidget& control)
{
    const QFontInfo font = control.fontInfo();
    return {{QStringLiteral("family"), font.family()},
            {QStringLiteral("pixelSize"), font.pixelSize()}};
}

QJsonObject DescribeButton(const QAbstractButton& button)
{
    QJsonObject entry;
    entry[QStringLiteral("text")] = button.text();
    entry[QStringLiteral("tooltip")] = button.toolTip();
    entry[QStringLiteral("checked")] = button.isChecked();
    entry[QStringLiteral("geometry")] = GeometryOf(button.geometry());
    return entry;
}

// What a user reads and sets on the control: its caption or text, its hint, its state.
QJsonObject DescribeControl(const QWidget& control)
{
    QJsonObject entry;
    entry[QStringLiteral("name")] = control.objectName();
    entry[QStringLiteral("class")] = QString::fromLatin1(control.metaObject()->className());
    entry[QStringLiteral("parent")] = control.parentWidget()->objectName();
    entry[QStringLiteral("geometry")] = GeometryOf(control.geometry());
    entry[QStringLiteral("tooltip")] = control.toolTip();
    entry[QStringLiteral("visible")] = control.isVisibleTo(control.window());
    entry[QStringLiteral("enabled")] = control.isEnabled();
    entry[QStringLiteral("font")] = DescribeFont(control);
    if (const auto* radioGroup = qobject_cast<const TRadioGroup*>(&control)) {
        entry[QStringLiteral("text")] = radioGroup->title();
        QJsonArray items;
        for (QAbstractButton* button : radioGroup->Buttons()->buttons())
            items.append(DescribeButton(*button));
        entry[QStringLiteral("items")] = items;
    } else if (const auto* spinEdit = qobject_cast<const TSpinEdit*>(&control)) {
        entry[QStringLiteral("text")] = spinEdit->findChild<QLineEdit*>()->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        entry[QStringLiteral("text")] = button->text();
        entry[QStringLiteral("checked")] = button->isChecked();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        entry[QStringLiteral("text")] = edit->text();
        entry[QStringLiteral("readOnly")] = edit->isReadOnly();
    } else if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        entry[QStringLiteral("text")] = label->text();
    }
    return entry;
}

QJsonObject DescribeMenuBar(const QMenuBar& menuBar)
{
    QJsonArray items;
    for (QAction* action : menuBar.actions())
        items.append(action->text());
    return {{QStringLiteral("height"), menuBar.height()},
            {QStringLiteral("items"), items},
            {QStringLiteral("font"), DescribeFont(menuBar)}};
}

// Written with Qt's JSON, not the module's writer, so that the page's copy is held against an
// independent reading of the table.
QJsonArray DescribeTable()
{
    QJsonArray rows;
    for (const TPanelControl& control : PanelControls()) {
        QJsonArray items;
        for (const char* item : control.Items)
            items.append(QString::fromUtf8(item));
        const QJsonValue box = control.Box
                                   ? QJsonValue(QJsonArray{control.Box->Left, control.Box->Top,
                                                           control.Box->Width, control.Box->Height})
                                   : QJsonValue(QJsonValue::Null);
        rows.append(QJsonObject{
            {QStringLiteral("name"), QString::fromUtf8(control.Name)},
            {QStringLiteral("kind"), QString::fromLatin1(ControlKindName(control.Kind))},
            {QStringLiteral("parent"), QString::fromUtf8(control.Parent)},
            {QStringLiteral("box"), box},
            {QStringLiteral("caption"), QString::fromUtf8(control.Caption)},
            {QStringLiteral("hint"), QString::fromUtf8(control.Hint)},
            {QStringLiteral("start"), control.Start},
            {QStringLiteral("items"), items},
            {QStringLiteral("writes"), QString::fromLatin1(ControlSettingName(control.Writes))},
            {QStringLiteral("pageOwn"), control.PageOwn},
        });
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    static const QRegularExpression sizePattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const auto size = argc == 2 ? sizePattern.match(QString::fromLocal8Bit(argv[1]))
                                : QRegularExpressionMatch();
    if (!size.hasMatch()) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT\n", argc > 0 ? argv[0] : "dump-controls");
        return 2;
    }
    const QSize outer(size.captured(1).toInt(), size.captured(2).toInt());

    SeedRandom();
    int appArgc = 1;
    TApplication application(appArgc, argv);
    QStringList reports;
    SetExceptionReporter([&reports](const QString& message) { reports.append(message); });

    TForm1 form;
    form.Timer1->stop();
    if (form.geometry().size() != outer) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d: run on a screen of that size\n",
                     form.width(), form.height(), outer.width(), outer.height());
        return 2;
    }
    // Shown, so that the radio groups' columns are laid out; the panels were placed already.
    form.show();
    QCoreApplication::processEvents();
    if (!reports.isEmpty()) {
        std::fprintf(stderr, "the window reported: %s\n", qUtf8Printable(reports.join("; ")));
        return 1;
    }

    static const QRegularExpression qtInternal(QStringLiteral("^qt_"));
    QJsonArray controls;
    for (const QWidget* control : form.findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || qtInternal.match(control->objectName()).hasMatch())
            continue;
        controls.append(DescribeControl(*control));
    }
    const QJsonObject dump{
        {QStringLiteral("outer"), QJsonArray{outer.width(), outer.height()}},
        {QStringLiteral("menuBar"), DescribeMenuBar(*form.menuBar())},
        {QStringLiteral("controls"), controls},
        {QStringLiteral("table"), DescribeTable()},
    };
    std::fputs(QJsonDocument(dump).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}
