// The Contrast menu: the board's mode, order, pair, size, weight, face and the
// level it reaches to.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Views/Shell/AppWindows.h"
#include "Workspace/AppState.h"

#include <QAction>
#include <QApplication>

#include <algorithm>

using namespace MenuCommandsParts;

// Passes menu choices to the shared ContrastBoard and reads the board back to title and check the
// items. buildContrastMenu() and refreshContrast() meet through the action names, so the weights
// and reach names listed in both must change together. The Face submenu stands apart, being filled
// from the board when it is shown. sizeContrast() holds the size within its range, so Larger at
// 95.5 gives 96 and Smaller at 9 stays at 9. It also beeps when no window is active but a Contrast
// window exists; with neither, the size still changes.
void MenuCommands::sizeContrast(double step)
{
    const QWidget* key = QApplication::activeWindow();
    const QWidget* contrast = AppWindows::window(AppWindows::Kind::contrast);
    if ((key || contrast) && key != contrast) {
        QApplication::beep();
        return;
    }
    auto& board = ContrastBoard::shared();
    board.setSize(std::min(std::max(board.size() + step, 9.0), 96.0));
}

QStringList MenuCommands::faces()
{
    // The same list as the window's own face menu: each family once.
    return ContrastBoard::families();
}

void MenuCommands::buildContrastMenu()
{
    MenuPlan& menu = plan(tr("Contrast"));
    auto& board = ContrastBoard::shared();
    showKey(add(menu, QStringLiteral("contrast.open"), tr("Open Contrast"), {}, QStringLiteral("circle.lefthalf.filled"),
                [] { openWith(Preferences::shared().openContrastWindow); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu.addSeparator();
    using Mode = ContrastBoard::Mode;
    // QT_TR_NOOP marks the titles for translation where they stand, and tr() looks them up in the
    // loop below. The names must match those refreshContrast() reads.
    const struct {
        const char* name;
        const char* title;
        Mode mode;
        Qt::Key key;
        const char* symbol;
    } modes[] = {{"contrast.pair", QT_TR_NOOP("Pair"), Mode::pair, Qt::Key_1, "rectangle.split.2x1"},
                 {"contrast.matrix", QT_TR_NOOP("Matrix"), Mode::matrix, Qt::Key_2, "square.grid.3x3"},
                 {"contrast.ladder", QT_TR_NOOP("Ladder"), Mode::ladder, Qt::Key_3, "list.bullet.rectangle"}};
    for (const auto& m : modes) {
        // The mode is copied into the closure: m refers to the local table, which is gone by the
        // time the item is chosen.
        add(menu, QString::fromLatin1(m.name), tr(m.title), QKeySequence(Qt::CTRL | m.key), QString::fromLatin1(m.symbol),
            [&board, mode = m.mode] { board.setMode(mode); })
            ->setCheckable(true);
    }
    add(menu, QStringLiteral("contrast.sort"), tr("Sort Dark to Light"), {}, QStringLiteral("arrow.up.arrow.down"),
        [] { target().sortContrastByLightness(); });
    menu.addSeparator();
    add(menu, QStringLiteral("contrast.swap"), tr("Swap Text and Ground"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S),
        QStringLiteral("arrow.left.arrow.right"), [&board] {
            // One side is enough for a swap: a text without a ground becomes a ground without a
            // text. With neither set there is nothing to exchange.
            if (!board.text() && !board.ground())
                return;
            // The Edit is a named object so that it lives until the handler ends and spans both
            // setters. An unnamed temporary would be destroyed before the first of them ran.
            const ContrastBoard::Edit edit(board, ContrastBoard::Act::swap);
            // Both IDs are read before either is set. Reading the text's ID after setting it would
            // put the ground's ID on both sides.
            const auto text = board.textID();
            const auto ground = board.groundID();
            board.setTextID(ground);
            board.setGroundID(text);
        });
    add(menu, QStringLiteral("contrast.words"), tr("Type Your Own Words\u2026"), {}, QStringLiteral("character.cursor.ibeam"),
        [&board] {
            openWith(Preferences::shared().openContrastWindow);
            board.setSpecimenEditRequested(true);
        });
    menu.addSeparator();
    add(menu, QStringLiteral("contrast.larger"), tr("Larger"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QStringLiteral("textformat.size.larger"), [] { sizeContrast(1); });
    add(menu, QStringLiteral("contrast.smaller"), tr("Smaller"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        QStringLiteral("textformat.size.smaller"), [] { sizeContrast(-1); });
    MenuPlan& weight = submenu(menu, {}, tr("Weight"), QStringLiteral("bold"));
    // The same four weights are listed in refreshContrast(); one added here alone would get no
    // check mark from it. A board weight outside the list leaves all four unchecked.
    for (int w : {300, 400, 500, 700}) {
        add(weight, QStringLiteral("contrast.weight.%1").arg(w), QString::number(w), {}, {},
            [&board, w] { board.setWeight(w); })
            ->setCheckable(true);
    }
    // Filled when shown rather than at layout, so the families and the check mark are those of the
    // moment and refreshContrast() has no part in them.
    submenu(menu, {}, tr("Face"), QStringLiteral("textformat")).onShow([&board](QMenu& face) {
        face.clear();
        QAction* system = face.addAction(tr("System"));
        system->setCheckable(true);
        system->setChecked(!board.family());
        // An empty family stands for System. The action is also the connection's context, so the
        // connection ends with the action when clear() deletes it.
        connect(system, &QAction::triggered, system, [&board] { board.setFamily(std::nullopt); });
        face.addSeparator();
        for (const QString& family : faces()) {
            // Qt takes a single & in a menu title as a mnemonic mark, so A&B is passed as A&&B to
            // show as A&B. The doubling is done on a copy, since the check and the choice below
            // need the real name.
            QAction* item = face.addAction(QString(family).replace(u'&', QStringLiteral("&&")));
            item->setCheckable(true);
            item->setChecked(board.family() == family);
            connect(item, &QAction::triggered, item, [&board, family] { board.setFamily(family); });
        }
    });
    menu.addSeparator();
    MenuPlan& reach = submenu(menu, {}, tr("Reach To"), QStringLiteral("arrow.up.right"));
    using Target = ContrastBoard::Target;
    for (const auto& [value, name] : {std::pair{Target::aa, "aa"}, std::pair{Target::aaa, "aaa"},
                                      std::pair{Target::parts, "parts"}}) {
        add(reach, QStringLiteral("contrast.reach.") + QString::fromLatin1(name), board.title(value), {}, {},
            [&board, value = value] { board.setTarget(value); })
            ->setCheckable(true);
    }
}

void MenuCommands::refreshContrast()
{
    auto& board = ContrastBoard::shared();
    using Mode = ContrastBoard::Mode;
    item(QStringLiteral("contrast.pair"))->setChecked(board.mode() == Mode::pair);
    item(QStringLiteral("contrast.matrix"))->setChecked(board.mode() == Mode::matrix);
    item(QStringLiteral("contrast.ladder"))->setChecked(board.mode() == Mode::ladder);
    // The title names the order on offer: light to dark when the ladder already runs dark to
    // light, otherwise dark to light. Outside ladder mode the board's direction does not count.
    item(QStringLiteral("contrast.sort"))
        ->setText(board.mode() == Mode::ladder && board.isDarkToLight() ? tr("Sort Light to Dark")
                                                                        : tr("Sort Dark to Light"));
    item(QStringLiteral("contrast.swap"))->setEnabled(board.text() || board.ground());
    for (int w : {300, 400, 500, 700})
        item(QStringLiteral("contrast.weight.%1").arg(w))->setChecked(board.weight() == w);
    using Target = ContrastBoard::Target;
    for (const auto& [value, name] : {std::pair{Target::aa, "aa"}, std::pair{Target::aaa, "aaa"},
                                      std::pair{Target::parts, "parts"}}) {
        QAction* a = item(QStringLiteral("contrast.reach.") + QString::fromLatin1(name));
        // The board supplies this title, so it is asked for again here and not left as it was at
        // layout.
        a->setText(board.title(value));
        a->setChecked(board.target() == value);
    }
}
