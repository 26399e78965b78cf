// The captions a comparison names the parameters by are the ones the parameters window shows:
// each value's control sits in a row labelled with the caption's text, inside the caption's panel.

#include "common/TestSupport.h"

#include "core/params/ParameterCaptions.h"
#include "gui/params/TFParGen.h"
#include "gui/widgets/CategoryPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Only a QLabel or a QAbstractButton can show the caption, and only when its text matches exactly;
// any other widget gives false.
bool showsText(const QWidget *widget, const QString &text)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text() == text;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text() == text;
    return false;
}
}

class TestParameterCaptions : public QObject {
    Q_OBJECT
private slots:
    void captionsAreTheWindowsOwn();
};

// For each listed caption, checks that its control exists, that the caption text sits on the
// control or a widget in its row, that the enclosing panel's caption ends with the panel text, and
// that the group label is present when one is named.
void TestParameterCaptions::captionsAreTheWindowsOwn()
{
    TemporaryProgramFolder program;
    AppContext context = startedProgram(program.path());
    RecordingMessages messages;
    TFParGen window(context, messages);
    const TextTable &texts = context.texts;

    for (const ParameterCaption &caption : ParameterCaptions::all()) {
        const QWidget *control = window.findChild<QWidget *>(caption.control);
        QVERIFY2(control, qPrintable(caption.control));
        // A caption has either a text-table entry or a fixed text; a null captionText selects the
        // fixed text.
        const QString text = caption.captionText ? texts(caption.captionText) : caption.fixedCaption;
        bool labelled = showsText(control, text);
        // The row is taken to be the control's parent; findChildren also searches nested widgets.
        for (const QWidget *inRow : control->parentWidget()->findChildren<QWidget *>())
            labelled = labelled || showsText(inRow, text);
        QVERIFY2(labelled, qPrintable(caption.name + u": no \""_s + text + u"\" in the row of "_s + caption.control));

        const QWidget *parent = control->parentWidget();
        // The parent chain is walked upward until a CategoryPanel is found or the top is reached,
        // where parent becomes null.
        while (parent && !qobject_cast<const CategoryPanel *>(parent))
            parent = parent->parentWidget();
        const auto *panel = qobject_cast<const CategoryPanel *>(parent);
        // Panel captions carry a number in front, as in "4. MQTT", so only the ending is compared.
        QVERIFY2(panel && panel->caption().endsWith(u". "_s + texts(caption.panelText)), qPrintable(caption.name));
        if (caption.groupText) {
            bool grouped = false;
            for (const QLabel *label : panel->findChildren<QLabel *>())
                grouped = grouped || label->text() == texts(caption.groupText);
            QVERIFY2(grouped, qPrintable(caption.name));
        }
    }
}

QTEST_MAIN(TestParameterCaptions)
#include "test_parameter_captions.moc"
