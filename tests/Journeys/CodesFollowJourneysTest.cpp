// A new way of writing colours (an RGB working space, a code format, a Lab
// white) reaches every open window at once: each place that shows a colour's
// code, on screen and to assistive technology, then reads as the same window
// opened fresh does, and as a copy gives.
#include "JourneyFixture.h"
#include "EveryWindow.h"

#include "Model/ColorFormat.h"
#include "Model/LabIlluminant.h"
#include "Views/Workspace/Palette/PaletteRow.h"

#include <QAccessible>
#include <QClipboard>
#include <QRegularExpression>

namespace {

using EveryWindow::Kind;

// The index of an entry is the test's parameter. Its name labels failures and, with blanks turned
// to underscores, ends the test's name.
struct Change {
    const char* name;
    std::function<void()> apply;
};

// Each entry must set something other than what putBackDefaults sets. Otherwise the texts before
// and after would be equal and the test would fail as testing nothing.
const Change changes[] = {
    {"RGB working space", [] { Preferences::shared().setRgbProfile(QStringLiteral("Display P3")); }},
    {"code format", [] { Preferences::shared().setFormat(ColorFormat::cssRGB); }},
    {"Lab white", [] { Preferences::shared().setLabIlluminant(LabIlluminant::d65); }},
};

// The preferences are shared, so a change left in place would carry into tests that run later in
// the same process. An entry added to changes needs its default put back here.
void putBackDefaults()
{
    auto& p = Preferences::shared();
    p.setRgbProfile(QStringLiteral("sRGB IEC61966-2.1"));
    p.setFormat(ColorFormat::cssHex);
    p.setLabIlluminant(LabIlluminant::d50);
}

// The texts a widget gives that may carry a colour's code (they hold a
// digit): what it shows, its accessible name and description, its tooltip,
// and the names of the accessible items it draws itself.
void addTexts(QWidget* w, QStringList& out)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    // The class name and the way of telling are part of each entry, as in: QLabel shows "#C04040".
    // A mismatch then points to the widget and to the text that is behind.
    const auto add = [&](const char* what, const QString& text) {
        if (text.contains(digit))
            out.append(kind + u' ' + QLatin1String(what) + QStringLiteral(" \"") + text + u'"');
    };
    // Stays empty for a widget of another type, and add drops a text without a digit, so such a
    // widget lists only its accessible texts and tooltip.
    QString shown;
    if (auto* line = qobject_cast<TextLine*>(w))
        shown = line->text();
    else if (auto* wrapped = qobject_cast<WrappedText*>(w))
        shown = wrapped->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        shown = label->text();
    else if (auto* selectable = qobject_cast<SelectableText*>(w))
        shown = selectable->text();
    else if (auto* field = qobject_cast<QLineEdit*>(w))
        shown = field->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        shown = button->text();
    add("shows", shown);
    add("is named", w->accessibleName());
    add("is described", w->accessibleDescription());
    add("tells", w->toolTip());
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w)) {
        // The interface often just hands back the text or the accessible name listed above, so
        // only a wording that differs from both is added.
        if (const QString read = face->text(QAccessible::Name); read != shown && read != w->accessibleName())
            add("is read as", read);
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* item = face->child(i);
            // A child item backed by a widget is left out because textsOf visits that widget
            // itself. One with no object, or with an object that is no widget, can be reached only
            // here.
            if (item && !qobject_cast<QWidget*>(item->object()))
                add("draws an item named", item->text(QAccessible::Name));
        }
    }
}

QStringList textsOf(QWidget* window)
{
    RealInput::pump();
    QStringList out;
    if (!window)
        return out;
    // isVisibleTo asks whether the widget would show if the window did, so a covered or hidden
    // window still gives its texts. The second test leaves out children that are windows of their
    // own.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisibleTo(window) && w->window() == window)
            addTexts(w, out);
    addTexts(window, out);
    // Sorting makes two readings comparable whatever order the children were made in. Repeated
    // texts stay, so the count of each is compared too.
    out.sort();
    return out;
}

class CodesFollowJourney : public Journey, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        windows = {};
        putBackDefaults();
        Journey::TearDown();
    }

    // The code-bearing texts of every window, each view of Contrast in turn.
    QMap<QString, QStringList> texts()
    {
        QMap<QString, QStringList> out;
        for (Kind kind : EveryWindow::allKinds()) {
            QWidget* window = windows.window(kind);
            // A window that is not there adds no key, which the test notices when it compares the
            // keys of the two readings.
            if (!window)
                continue;
            const QString name = QString::fromLatin1(EveryWindow::nameOf(kind));
            if (kind == Kind::contrast) {
                const std::pair<ContrastBoard::Mode, const char*> modes[] = {
                    {ContrastBoard::Mode::matrix, "matrix"},
                    {ContrastBoard::Mode::ladder, "ladder"},
                    {ContrastBoard::Mode::pair, "pair"}};
                // The views share one window, so each is brought up and then read under its own
                // key, such as the window's name followed by "/matrix". Pair comes last and is
                // therefore the view left showing when the repaints are watched.
                for (const auto& [mode, label] : modes) {
                    EveryWindow::showContrast(mode);
                    out.insert(name + u'/' + QLatin1String(label), textsOf(window));
                }
            } else {
                out.insert(name, textsOf(window));
            }
        }
        return out;
    }

    // The windows opened again from nothing, in a new launch.
    QMap<QString, QStringList> freshTexts()
    {
        // The order matters: the old windows are let go of before the program stops, and the
        // session is forgotten before the next start so that nothing is taken over from it. The
        // changed preference stays until TearDown.
        windows = {};
        stop();
        forgetLastSession();
        start();
        windows = EveryWindow::open(*app);
        settle(10);
        return texts();
    }

    EveryWindow::Windows windows;
};

} // namespace

TEST_P(CodesFollowJourney, EveryOpenWindowShowsCodesAsAWindowOpenedAfterTheChange)
{
    const Change& change = changes[GetParam()];
    SCOPED_TRACE(change.name);
    windows = EveryWindow::open(*app);
    ASSERT_EQ(windows.byKind.size(), qsizetype(EveryWindow::allKinds().size())) << "a window of some kind did not open";
    const QMap<QString, QStringList> before = texts();

    // Every view repaints, so that codes written at paint time follow too.
    QSet<QObject*> painted;
    // Only notes which objects were sent a paint event. It returns false so that the event still
    // goes on to its widget, and the pointers are compared later but not followed.
    struct PaintSeen final : QObject {
        QSet<QObject*>& seen;
        explicit PaintSeen(QSet<QObject*>& s) : seen(s) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                seen.insert(o);
            return false;
        }
    } paintSeen(painted);
    // Paints still due from reading the texts must be over before the filter goes in, or they
    // would count as answers to the change.
    settle(10);
    qApp->installEventFilter(&paintSeen);
    change.apply();
    // A window paints at its screen's next refresh.
    QTest::qWait(100);
    settle(10);
    qApp->removeEventFilter(&paintSeen);
    for (Kind kind : EveryWindow::allKinds()) {
        QWidget* window = windows.window(kind);
        if (!window || !window->isVisible())
            continue;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Qt sends no paint event to a widget that is hidden, wholly covered or clipped, or
            // has its updates turned off, so those cannot be held to this.
            if (!w->isVisible() || w->window() != window || w->visibleRegion().isEmpty() || !w->updatesEnabled())
                continue;
            EXPECT_TRUE(painted.contains(w)) << EveryWindow::nameOf(kind) << ": a "
                                             << w->metaObject()->className() << " was not drawn again";
        }
    }

    // Has to be read before freshTexts, which stops the program these windows belong to.
    const QMap<QString, QStringList> live = texts();
    EXPECT_NE(live, before) << "the change shows in no code: the case tests nothing";
    const QMap<QString, QStringList> fresh = freshTexts();
    EXPECT_EQ(live.keys(), fresh.keys());
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        // What is left on each side after pairing equal texts one for one. With A, A, B live and
        // A, B, C fresh, stale ends as A and missing as C.
        QStringList stale = live.value(it.key()), missing;
        for (const QString& text : *it)
            if (!stale.removeOne(text))
                missing.append(text);
        EXPECT_TRUE(stale.isEmpty() && missing.isEmpty())
            << it.key().toStdString() << "\n  shown live, not fresh:\n    "
            << stale.join(QStringLiteral("\n    ")).toStdString() << "\n  shown fresh, not live:\n    "
            << missing.join(QStringLiteral("\n    ")).toStdString();
    }
}

// Range leaves out its upper end, so three changes give the parameters 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Changes, CodesFollowJourney, ::testing::Range(0, int(std::size(changes))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = changes[info.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The two colours of a palette read in Display P3 once it is chosen, in an
// open window's rows and their accessible names, before anything else
// happens there; and what a copy gives is what the row shows.
TEST_F(Journey, AnOpenWorkspaceReadsItsCodesInANewWorkingSpaceAsACopyGivesThem)
{
    const auto [state, window] = openWorkspace([](AppState& s) {
        s.setCustomPalette({TvColor::fromHex(QStringLiteral("#FF8800")).value(),
                            TvColor::fromHex(QStringLiteral("#00C800")).value()});
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    });
    // A lambda in C++17 cannot capture a structured binding by its name, hence the copy. The code
    // is the last part of a row's accessible name after ", ", and the sorting frees the comparison
    // from the order of the rows.
    const auto rowNames = [window = window] {
        settle();
        QStringList out;
        for (PaletteRow* row : visibleIn<PaletteRow>(window))
            out.append(row->accessibleName().section(QStringLiteral(", "), -1));
        out.sort();
        return out;
    };
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("#00C800"), QStringLiteral("#FF8800")}));

    Preferences::shared().setRgbProfile(QStringLiteral("Display P3"));
    // The colours stay the same and only their numbers change: #00C800 now reads #5AC53A and
    // #FF8800 reads #EF8E34. Display P3 is wider than sRGB, so the same colours sit further inside
    // it.
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("#5AC53A"), QStringLiteral("#EF8E34")}));
    for (PaletteRow* row : visibleIn<PaletteRow>(window))
        EXPECT_TRUE(row->accessibleName().endsWith(row->codeText()));

    for (int i = 0; i < 2; ++i) {
        state->setSelectedSwatch(i);
        settle();
        RealInput::keys(window, Qt::Key_C, 1, Qt::ControlModifier);
        settle();
        const QString copied = QGuiApplication::clipboard()->text();
        QStringList shownAs;
        // Exactly one row must end in the copied code. None would mean that the copy used another
        // working space, and letter case is not counted as a difference.
        for (PaletteRow* row : visibleIn<PaletteRow>(window))
            if (row->accessibleName().endsWith(copied, Qt::CaseInsensitive))
                shownAs.append(row->accessibleName());
        EXPECT_EQ(shownAs.size(), 1) << "swatch " << i << " copied as " << copied.toStdString();
    }
    // This test runs on the plain Journey fixture, so the TearDown of CodesFollowJourney does not
    // do this for it.
    putBackDefaults();
}
