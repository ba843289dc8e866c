/*
 * Turns typed or pasted text into colours and hands them to the workspace according to its mode.
 * apply calls read, which tries the text as one stylesheet first and otherwise goes through it
 * line by line; if no colour comes back, a notice is shown and the workspace stays as it was. The
 * palette builder receives the whole list with its names, while the other modes go through seed,
 * which uses at most two colours.
 */
#include "Workspace/PastedColours.h"

#include "Services/PasteColours.h"
#include "Services/Stylesheet.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PastedColours", text);
}

void say(AppState& state, const QString& message)
{
    state.showNotice(message, AppState::noticeSeconds, AppState::ToastPlace::own);
}

void seed(AppState& state, const QList<TvColor>& colors)
{
    if (colors.isEmpty())
        return;
    const TvColor& c1 = colors.front();
    if (state.mode() == HarmonyMode::ramp) {
        // Both ends change after a single checkpointSeeds call, taken before the first of them is
        // set. Colours past the second are ignored: red, green and blue give a ramp from red to
        // green.
        if (colors.size() >= 2) {
            state.checkpointSeeds();
            state.setFirst(c1);
            state.setLast(colors[1]);
            say(state, tr("Ramp from %1 to %2").arg(AppState::noticeCode(c1), AppState::noticeCode(colors[1])));
            return;
        }
        // A lone colour goes to the last seed only while that one is picked in the footer;
        // otherwise control leaves the ramp branch and it becomes the first seed.
        if (state.footerPick() == AppState::FooterPick::lastSeed) {
            state.setSeed(AppState::SeedRole::last, c1);
            say(state, tr("Last seed %1").arg(AppState::noticeCode(c1)));
            return;
        }
    }
    state.setSeed(AppState::SeedRole::first, c1);
    say(state, tr("First seed %1").arg(AppState::noticeCode(c1)));
}

// A line that is one stylesheet value and nothing else: a colour name
// ("rebeccapurple") or one function (lab(…)), with an optional ";". The
// stylesheet reader finds colour words anywhere, so a sentence that merely
// mentions one ("I like red") is not handed to it.
bool isOneValue(QStringView line)
{
    static const QRegularExpression value(QStringLiteral("^[A-Za-z]+(\\([^()]*\\))?;?$"));
    const QString trimmed = line.trimmed().toString();
    return !trimmed.isEmpty() && value.match(trimmed).hasMatch();
}

} // namespace

namespace PastedColours {

Reading read(const QString& text)
{
    Reading out;
    if (Stylesheet::looksLikeStylesheet(text)) {
        // A text that looks like a stylesheet but yields no swatches still gets the line-by-line
        // reading below.
        if (const auto swatches = Stylesheet::read(text); swatches && !swatches->isEmpty()) {
            for (const auto& swatch : *swatches) {
                out.colors.append(swatch.color);
                out.names.append(swatch.name);
            }
            return out;
        }
    }
    // Line by line, so a line only the stylesheet reader understands keeps its place.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        // The colour-text parser goes first, and everything it finds is kept, so one line can add
        // several colours.
        const QList<TvColor> parsed = PasteColours::parse(line);
        if (!parsed.isEmpty()) {
            out.colors.append(parsed);
            continue;
        }
        if (!isOneValue(line))
            continue;
        // The swatch's name is dropped: names must be empty or match colors one to one, and lines
        // read by the parser have none.
        if (const auto swatches = Stylesheet::read(line.toString()); swatches && !swatches->isEmpty())
            out.colors.append(swatches->front().color);
    }
    return out;
}

QString informative(HarmonyMode mode)
{
    switch (mode) {
    case HarmonyMode::paletteBuilder:
        return tr("One per line, or a whole stylesheet. Hex, rgb(), hsl(), oklch(), lab() and CSS colour names "
                  "are understood; a variable\u2019s name becomes the swatch\u2019s.");
    case HarmonyMode::ramp:
        return tr("The first value is the first colour and a second value the last. Hex, rgb(), hsl() and "
                  "oklch() are understood.");
    default:
        break;
    }
    return tr("The first value is the colour the harmony is built from. Hex, rgb(), hsl() and oklch() are "
              "understood.");
}

void apply(AppState& state, const QString& text)
{
    const Reading reading = read(text);
    if (reading.colors.isEmpty()) {
        say(state, tr("Nothing there that reads as a colour"));
        return;
    }
    if (state.mode() != HarmonyMode::paletteBuilder) {
        seed(state, reading.colors);
        return;
    }
    const std::vector<TvColor> colors(reading.colors.begin(), reading.colors.end());
    const std::vector<std::optional<QString>> names(reading.names.begin(), reading.names.end());
    // Existing swatches are kept and the new ones added; replacePalette is reached only with an
    // empty palette.
    if (!state.customPalette().empty()) {
        state.addAllToPalette(colors, names);
        return;
    }
    state.replacePalette(colors, names);
    // Counted from the palette after the replacement, not from the reading, so the notice tells
    // what the palette really holds.
    const auto n = qint64(state.customPalette().size());
    say(state, (n == 1 ? tr("Added 1 colour") : tr("Added %1 colours").arg(n)) + state.leftOutNow());
}

} // namespace PastedColours
