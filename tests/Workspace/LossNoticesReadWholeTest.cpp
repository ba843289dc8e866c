// A notice that says what a save or an export lost can be read whole in the
// strip, at the largest type size on a 1366 × 768 screen: two lines, or the
// rest one click away.
#include "KeptFixture.h"

#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Workspace/ExportRunner.h"

#include "../Services/ColourListBytes.h"

#include <QRegularExpression>
#include <QTest>

namespace {

QString withoutSpaces(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

TEST_F(Kept, EveryNoticeOfALossReadsWholeAtTheLargestTypeSize)
{
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) {
        return answer;
    };
    const QString lastExport = Preferences::shared().lastExport();
    const auto exported = [&](AppState& state, ExportFormat format, const QString& name) {
        answer = path(name + u'.' + ExportFormats::fileExtension(format));
        ExportRunner::run(format, state);
        return lastNotice();
    };
    const auto savedAs = [&](AppState& state, const QString& file) {
        state.saveAs(path(file), *AppState::fileFormat(QUrl::fromLocalFile(path(file))));
        return lastNotice();
    };

    QStringList told;
    // What an ASE file held that other files do not: every save to another format and every export.
    told << savedAs(loaded(copied(QStringLiteral("mixed.ase"))), QStringLiteral("Mixed.gpl"));
    for (const ExportFormat format :
         {ExportFormat::json, ExportFormat::ase, ExportFormat::clr, ExportFormat::gpl})
        told << exported(loaded(copied(QStringLiteral("mixed.ase"))), format, QStringLiteral("Mixed"));
    // Translucent colours, names met again and long names, to files without alpha.
    AppState& seeThrough = make();
    seeThrough.setMode(HarmonyMode::paletteBuilder);
    std::vector<TvColor> colours;
    for (int i = 0; i < 12; ++i)
        colours.push_back(TvColor(i / 12.0, 0.5, 0.25, 0.5));
    seeThrough.setCustomPalette(colours);
    seeThrough.resetPaletteSwatchIDs();
    for (int i = 0; i < 12; ++i)
        seeThrough.renameSwatch(i, i % 3 ? QStringLiteral("Overcast evening sky") : QStringLiteral("Over"));
    seeThrough.setCurrentPaletteName(QStringLiteral("alpha"));
    for (const ExportFormat format :
         {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr, ExportFormat::xml})
        told << exported(seeThrough, format, QStringLiteral("alpha"));
    told << savedAs(seeThrough, QStringLiteral("alpha.gpl"));
    // A palette cut at opening, saved to a new file.
    const QString big = path(QStringLiteral("Big.gpl"));
    writeBytes(big, gplOf(300).toUtf8());
    told << savedAs(loaded(big), QStringLiteral("Big 2.ase"));
    // Keys a colour list cannot hold.
    const QString nul = path(QStringLiteral("nul.clr"));
    writeBytes(nul,
               ColourListBytes::keysHoldingNul({QStringLiteral("a\u0001b"), QStringLiteral("tail\u0001")}));
    loaded(nul).savePalette();
    told << lastNotice();
    Preferences::shared().setLastExport(lastExport);
    for (const QString& notice : told)
        ASSERT_TRUE(notice.contains(QStringLiteral(" · "))) << "no loss told: " << notice.toStdString();

    // The strip of a window as large as the screen, at the largest type size.
    Typeface::registerFonts();
    const TypeSize savedSize = Preferences::shared().typeSize();
    Preferences::shared().setTypeSize(TypeSize::largest);
    ASSERT_EQ(Typeface::scale(), Typeface::typeSizeFactors[2]);
    FixedDesktopHints hints({.reduceMotion = true});
    DesktopHints::setShared(&hints);
    ManualScheduler clock;
    Toasts toasts(&clock);
    // As wide as the screen, and as narrow as a palette window may be.
    for (const int width : {1366, 420}) {
        QWidget window;
        window.resize(width, 768);
        auto* footer = new QWidget(&window);
        footer->setGeometry(0, 740, width, 28);
        auto* strip = new ToastStrip(&window, toasts);
        strip->placeAbove(footer);
        window.show();
        int cut = 0;
        for (const QString& notice : told) {
            toasts.show(notice, 1.4, std::nullopt, WindowNumber::of(&window));
            ASSERT_EQ(strip->shownMessage(), notice);
            if (!strip->shownWhole()) {
                ++cut;
                QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(40, strip->height() - 12));
            }
            ASSERT_TRUE(toasts.current()) << "dismissed before it was read: " << notice.toStdString();
            EXPECT_TRUE(strip->shownWhole()) << width << ": " << notice.toStdString();
            EXPECT_EQ(withoutSpaces(strip->shownLines().join(QString())), withoutSpaces(notice)) << width;
            // Read, it goes at the next click.
            QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(40, strip->height() - 12));
            EXPECT_FALSE(toasts.current());
        }
        if (width < 1366) {
            EXPECT_GT(cut, 0) << "no notice needed more than two lines";
        }
    }
    DesktopHints::setShared(nullptr);
    Preferences::shared().setTypeSize(savedSize);
}
