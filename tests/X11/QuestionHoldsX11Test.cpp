// The real program on the private X server while a question is up: the
// global hot key, pressed on the real keyboard, and files a later start
// hands over reach nothing under the question; once it is answered they do.
#include "X11/X11Support.h"

#include "Journeys/JourneyFixture.h"

#include "Platform/ScreenSampler.h"
#include "App/SystemWiring.h"
#include "Platform/GlobalHotKey.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace QuestionHoldX11 {

// Key symbols as X names them.
constexpr std::uint32_t leftControl = 0xffe3, leftAlt = 0xffe9, letterP = 0x70, escapeKey = 0xff1b;

// Ctrl+Alt+P on the keyboard: the default combination on this desktop.
void pressHotKey()
{
    X11::key(leftControl, true);
    X11::key(leftAlt, true);
    X11::tap(letterP);
    X11::key(leftAlt, false);
    X11::key(leftControl, false);
}

QMessageBox* questionUp()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

} // namespace QuestionHoldX11

using namespace QuestionHoldX11;

class QuestionHoldsX11Journey : public Journey {
protected:
    ManualScreenSampler sampler;

    void SetUp() override
    {
        REQUIRE_X11();
        Journey::SetUp();
        ScreenSampler::setShared(&sampler);
    }

    void TearDown() override
    {
        if (!X11::available())
            return;
        while (sampler.finish(std::nullopt)) {
        }
        ScreenSampler::setShared(nullptr);
        Journey::TearDown();
    }

    // Makes the front palette unsaved and closes its window with Ctrl+W:
    // "Save changes to …?" comes up, and `whileAsked` runs under it, in its
    // own loop, with the question the key window. Cancel is chosen after
    // that, unless `whileAsked` answered. Gives the question's text.
    QString closeAsking(const std::function<void(QMessageBox*)>& whileAsked)
    {
        ShellWindow* window = frontWindow();
        if (!window)
            return {};
        front().replacePalette({TvColor(1, 0, 0), TvColor(0, 0, 1)}, std::vector<std::optional<QString>>(2));
        front().setPaletteIsDirty(true);
        QString asked;
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(10);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&, t = timer.get()] {
            QMessageBox* box = questionUp();
            if (!box)
                return;
            t->stop();
            asked = box->text();
            // Keys go to it, as to a question the desktop made key.
            box->activateWindow();
            X11::waitFor([box] { return QApplication::activeWindow() == box; });
            const QPointer<QMessageBox> guarded(box);
            whileAsked(box);
            if (guarded && guarded->isVisible()) {
                for (QAbstractButton* button : guarded->buttons())
                    if (button->text() == QStringLiteral("Cancel")) {
                        button->click();
                        break;
                    }
            }
        });
        timer->start();
        press(window, Qt::Key_W, Qt::ControlModifier);
        X11::waitFor([&] { return !asked.isEmpty() && !questionUp(); }, 5000);
        return asked;
    }
};

// The hot key pressed while the save question is up starts no pick (the
// pick's full-screen picture would hold the question, blocked, and Escape and
// Return would answer it unseen): Escape then answers the question, the
// window stays, and the next press picks.
TEST_F(QuestionHoldsX11Journey, TheHotKeyUnderAQuestionGoesNowhere)
{
    GlobalHotKey* key = applicationHotKey();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->isHeld()) << "the program holds Ctrl+Alt+P on the X server";

    pressHotKey();
    ASSERT_TRUE(X11::waitFor([&] { return sampler.waiting() == 1; })) << "the hot key starts a pick";
    sampler.finish(std::nullopt);

    const QPointer<ShellWindow> window(frontWindow());
    int picksUnder = -1;
    bool answered = false;
    const QString asked = closeAsking([&](QMessageBox* box) {
        const QPointer<QMessageBox> question(box);
        pressHotKey();
        X11::pump(300);
        picksUnder = sampler.waiting();
        // Escape reaches the question itself and cancels it.
        X11::tap(escapeKey);
        answered = X11::waitFor([&] { return !question || !question->isVisible(); });
    });
    ASSERT_TRUE(asked.startsWith(QStringLiteral("Save changes to"))) << asked.toStdString();
    EXPECT_EQ(picksUnder, 0) << "a pick started under the question";
    EXPECT_TRUE(answered) << "Escape did not reach the question";
    X11::pump(200);
    EXPECT_EQ(sampler.waiting(), 0) << "a pick started as the question went";
    ASSERT_TRUE(window && window->isVisible()) << "Escape cancels the close";

    pressHotKey();
    EXPECT_TRUE(X11::waitFor([&] { return sampler.waiting() == 1; })) << "answered, the hot key picks again";
    front().setPaletteIsDirty(false);
}

// A palette a later start hands over while the question is up opens once
// it is answered, not under it.
TEST_F(QuestionHoldsX11Journey, FilesHandedOverUnderAQuestionOpenOnceItIsAnswered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gpl = QDir(dir.path()).filePath(QStringLiteral("Handed.gpl"));
    writePalette(gpl, {QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90)});
    const qsizetype before = Workspaces::shared().registeredInOrder().size();
    qsizetype under = -1;
    const QString asked = closeAsking([&](QMessageBox*) {
        app->openFiles({QUrl::fromLocalFile(gpl)});
        X11::pump(200);
        under = Workspaces::shared().registeredInOrder().size();
        EXPECT_NE(questionUp(), nullptr) << "the question went while the file opened";
    });
    ASSERT_TRUE(asked.startsWith(QStringLiteral("Save changes to"))) << asked.toStdString();
    EXPECT_EQ(under, before) << "a window opened under the question";
    // Cancelled: the palette stays, so the handed-over one opens in a window of its own.
    ASSERT_TRUE(X11::waitFor([&] {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            if (state->currentPaletteURL() == std::optional<QUrl>(QUrl::fromLocalFile(gpl)))
                return true;
        return false;
    })) << "the handed-over palette never opened";
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
}
