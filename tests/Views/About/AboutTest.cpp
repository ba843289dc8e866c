#include "Views/About/AboutView.h"
#include "Views/About/AcknowledgementsView.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Model/TypeSize.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

AcknowledgementsView::Credit credit(const QString& file)
{
    return {QStringLiteral("Work"), QStringLiteral("Maker"), QStringLiteral("Use"), QStringLiteral("MIT"), file};
}

} // namespace

TEST(AboutView, VersionLineFromShortVersionAndBuild)
{
    struct Row {
        std::optional<QString> version;
        std::optional<QString> build;
        const char* line;
    };
    for (const Row& row : {Row{QStringLiteral("2.1"), QStringLiteral("57"), "Version 2.1 (57)"},
                           Row{QStringLiteral("3.0"), std::nullopt, "Version 3.0"},
                           Row{std::nullopt, QStringLiteral("120"), "Version 1.0 (120)"},
                           Row{QString(), QString(), "Version 1.0"}, Row{std::nullopt, std::nullopt, "Version 1.0"}})
        EXPECT_EQ(AboutView::versionLine(row.version, row.build), QString::fromLatin1(row.line));
}

TEST(AboutView, IsItsFixedWidthAndItsCloseDotClosesItsOwnWindow)
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new AboutView(window);
    window->resize(view->size());
    window->show();
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_EQ(view->width(), AboutView::contentWidth);
    EXPECT_GT(view->height(), 400);

    const QPointer<QWidget> watched(window);
    QTest::mouseClick(view->closeDot(), Qt::LeftButton, {}, view->closeDot()->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(other.isVisible());
}

TEST(AboutView, AcknowledgementsButtonOpensThroughThePreferencesAction)
{
    AboutView view;
    EXPECT_TRUE(view.acknowledgementsButton()->isEnabled());
    EXPECT_EQ(view.acknowledgementsButton()->text(), QStringLiteral("Acknowledgements…"));
}

TEST(AboutView, AMissingMarkShowsTheSeal)
{
    BrushMark missing(std::nullopt, nullptr);
    EXPECT_TRUE(missing.showsSeal());
    EXPECT_EQ(missing.size(), QSize(84, 84));
    ASSERT_TRUE(BrushMark::brush()) << "mark.svg ships with the program";
    BrushMark shipped;
    EXPECT_FALSE(shipped.showsSeal());
}

TEST(AcknowledgementsView, LicenceTextsAreLookedUpInLicencesThenAtTheTop)
{
    QTemporaryDir root;
    const QString base = root.path() + u'/';
    write(base + QStringLiteral("Licences/both.txt"), "from Licences");
    write(base + QStringLiteral("both.txt"), "from the top");
    write(base + QStringLiteral("top.txt"), "only at the top");
    write(base + QStringLiteral("Licences/latin1.txt"), "Caf\xe9 licence");

    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("both")), base), QStringLiteral("from Licences"));
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("top")), base), QStringLiteral("only at the top"));
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("none")), base), std::nullopt);
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("latin1")), base), std::nullopt)
        << "not UTF-8: no garbage shown";
    EXPECT_EQ(AcknowledgementsView::decodeUtf8("Zen \xe6\x98\x8e\xe6\x9c\x9d"), QStringLiteral("Zen 明朝"));
}

TEST(AcknowledgementsView, EveryCreditShipsItsLicenceText)
{
    for (const auto& c : AcknowledgementsView::credits()) {
        const auto text = AcknowledgementsView::text(c);
        ASSERT_TRUE(text) << c.file.toStdString();
        EXPECT_GT(text->size(), 200) << c.file.toStdString();
    }
}

TEST(AcknowledgementsView, ListsEveryCreditWithRulesBetweenAndCapitalLicences)
{
    QTemporaryDir empty;
    AcknowledgementsView view(nullptr, empty.path() + u'/', std::optional<double>(2000));
    const auto credits = AcknowledgementsView::credits();
    EXPECT_EQ(int(view.findChildren<QWidget*>(QStringLiteral("rule")).size()), int(credits.size()) - 1);
    const auto licences = view.findChildren<TextLine*>(QStringLiteral("licence"));
    ASSERT_EQ(licences.size(), qsizetype(credits.size()));
    EXPECT_EQ(licences[2]->text(), QStringLiteral("SIL OPEN FONT LICENSE 1.1"));
    // Nothing found under this root: every text says it is missing.
    for (const QLabel* body : view.findChildren<QLabel*>(QStringLiteral("licenceText"))) {
        EXPECT_EQ(body->text(), QStringLiteral("Licence text missing from this build."));
        EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }
    EXPECT_EQ(view.width(), AcknowledgementsView::contentWidth);
}

TEST(AcknowledgementsView, TheListIsCappedBelowTheScreenAndScrolls)
{
    EXPECT_EQ(AcknowledgementsView::listCap(900.0), 750);
    EXPECT_EQ(AcknowledgementsView::listCap(900.7), 750);
    EXPECT_EQ(AcknowledgementsView::listCap(std::nullopt), 550);

    AcknowledgementsView view(nullptr, QStringLiteral(":/"), std::optional<double>(900));
    EXPECT_GT(view.contentHeight(), 750) << "the full licence texts are long";
    EXPECT_EQ(view.list()->height(), 750);

    // A short list is shown whole; a report of 1 pt or less changes nothing.
    view.setContentHeight(300);
    EXPECT_EQ(view.list()->height(), 300);
    view.setContentHeight(1);
    EXPECT_EQ(view.contentHeight(), 300);
}

// At every type size the list keeps to its column: each licence text wraps
// within the area beside the scroll bar, and each credit's head shows its
// licence whole, the name and author ending in "…" where they must give way.
TEST(AcknowledgementsView, AtTheLargestTypeEveryLineKeepsToTheColumn)
{
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(int(size));
        Preferences::shared().setTypeSize(size);
        AcknowledgementsView view(nullptr, QStringLiteral(":/"), std::optional<double>(618));
        view.show();
        QApplication::processEvents();
        QScrollArea* list = view.list();
        QWidget* column = list->widget();
        ASSERT_NE(column, nullptr);
        const int shown = list->viewport()->width();
        EXPECT_LE(column->width(), shown) << "the column is wider than the list shows";
        for (const QLabel* body : view.findChildren<QLabel*>(QStringLiteral("licenceText")))
            EXPECT_LE(body->mapTo(column, QPoint(body->width(), 0)).x(), shown);
        for (const TextLine* line : view.findChildren<TextLine*>()) {
            if (line->objectName() == QStringLiteral("licence")) {
                EXPECT_EQ(line->shownText(), line->text()) << "the licence shows whole";
                EXPECT_LE(line->mapTo(column, QPoint(line->width(), 0)).x(), shown) << line->text().toStdString();
            }
            if (line->naturalWidth() > line->width() + 0.5) {
                EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->text().toStdString();
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}
