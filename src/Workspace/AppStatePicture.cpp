// The picture source: loading a picture, taking its colours into the palette,
// extracting again, pins, and keeping the picture's colours in line with the
// palette.
#include "Workspace/AppState.h"
#include "Platform/FileNames.h"

#include "Services/PictureFile.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceLog.h"
#include "Workspace/WorkspaceServices.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QFileInfo>

#include <algorithm>

namespace {

// Turns a picture into palette swatches and keeps the two lists in step. A load is decoded through
// the shared services, may ask what happens to the colours already there, and ends in absorb,
// which stores the picture as m_imageSource. Pin edits and re-extraction then work on a copy of
// that source, hand it to setImageSource and call applyExtraction, which rebuilds the palette from
// it. Swatch ids tie a found colour to its palette entry. The edits call adoptPaletteEdits first
// and check m_imageSource again afterwards, because that call may leave no picture.
constexpr int firstCount = 5;
// Limits extracted colours and own pins together. canExtractMore and setExtractionCount write the
// same 32 out as a number, so the three must change together.
constexpr qint64 maxPins = 32;
// Longest side of the preview in pixels. It is a double so that dividing it by an integer side
// keeps the fraction.
constexpr double previewSide = 1600;

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

// Closer than this in OKLab, with a and b counted double, a fresh colour
// repeats an own one.
bool isClose(const TvColor& x, const TvColor& y)
{
    const auto [l1, a1, b1] = x.oklab();
    const auto [l2, a2, b2] = y.oklab();
    const double dl = l1 - l2, da = 2 * (a1 - a2), db = 2 * (b1 - b2);
    // Compares squared distances, so no root is needed: 0.0196 is 0.14 squared. A difference of
    // 0.05 in a alone gives 0.1 squared, 0.01, which is close; 0.15 in lightness alone gives
    // 0.0225, which is not.
    return dl * dl + da * da + db * db < 0.0196;
}

} // namespace

// Shrinks a picture to previewSide and never enlarges one: 4000x3000 has scale 0.4 and becomes
// 1600x1200, while 800x600 comes back as it is. A null picture gives a null result, for which
// absorb falls back on the full picture.
QImage AppState::ImageSource::downsampled(const QImage& picture)
{
    const int longer = std::max(picture.width(), picture.height());
    if (longer <= 0)
        return {};
    const double scale = previewSide / longer;
    if (scale >= 1)
        return picture;
    // The floor of 1 keeps very thin pictures alive: 8000x2 has scale 0.2, and its height of 0.4
    // would be cut to 0, leaving an empty image.
    const int width = std::max(1, int(picture.width() * scale));
    const int height = std::max(1, int(picture.height() * scale));
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// --- Loading ------------------------------------------------------------------------

void AppState::loadImage(const QUrl& url)
{
    const QString path = FileNames::localFile(url);
    const QString fileName = path.isEmpty() ? url.fileName() : FileNames::shown(QFileInfo(path).fileName());
    // Each load takes a new number, and the callback goes on only if its number is still the
    // latest. A slow decode therefore cannot replace a picture asked for after it, even when the
    // later one fails to decode.
    const quint64 load = ++m_pictureLoads;
    // Shared with the callback, because the decode can finish after this function has returned.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    WorkspaceServices::shared().decodePicture(
        path, [self = QPointer<AppState>(this), load, fileName, timer](PictureFile::Decoded decoded) {
            if (self && load == self->m_pictureLoads)
                self->pictureDecoded(decoded, fileName, timer->elapsed());
        });
}

// Decides between absorbing at once and asking first. An unreadable file, a picture without
// colours and a cancelled question each leave the palette as it was.
void AppState::pictureDecoded(const PictureFile::Decoded& decoded, const QString& fileName, qint64 decodeMs)
{
    if (!decoded.ok()) {
        showNotice(tr("%1 could not be read as an image").arg(fileName), noticeSeconds, ToastPlace::own);
        return;
    }
    const QImage image = decoded.picture;
    qCDebug(lcPicture).noquote()
        << QStringLiteral("decoded %1x%2 in %3 ms").arg(image.width()).arg(image.height()).arg(decodeMs);
    // With no colours to keep there is nothing to ask, and absorb itself tells when the picture
    // gives none.
    if (m_customPalette.empty()) {
        absorb(image, fileName, {});
        return;
    }
    // Asking to add a picture that gives nothing would be a question with no
    // answer that adds anything. The sample is kept, so absorbing is quick.
    if (ImagePalette::extract(image, firstCount, PictureEmphasis::dominant).empty()) {
        showNotice(tr("Nothing to extract from %1").arg(fileName), noticeSeconds, ToastPlace::own);
        return;
    }
    const ExistingPalette answer = askAboutExisting(fileName);
    if (answer == ExistingPalette::cancel)
        return;
    // The colours kept are those there when the question was answered.
    const std::vector<TvColor> keeping =
        answer == ExistingPalette::add ? m_customPalette : std::vector<TvColor>();
    // Image, name and kept colours are captured by value, since this may run after the function
    // has returned. The guarded pointer covers a workspace destroyed in between.
    afterNestedLoops([self = QPointer<AppState>(this), image, fileName, keeping] {
        if (self)
            self->absorb(image, fileName, keeping);
    });
}

void AppState::chooseImage()
{
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the dialog opens.
    const WorkspaceDialogs::Asking asking(id());
    const auto path = WorkspaceDialogs::shared().choosePicture(
        {tr("Tavelo reads the file here and never sends it anywhere."), tr("Extract")});
    if (path && !path->isEmpty())
        loadImage(FileNames::url(*path));
}

// Turns the index of the pressed button into an answer, so the order of each button list and the
// mapping below it must change together. A full palette gets two buttons, without the one for
// adding.
AppState::ExistingPalette AppState::askAboutExisting(const QString& fileName) const
{
    WorkspaceDialogs::Alert alert;
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        // Nothing can be added: the question offers only what can be done.
        alert.message = tr("This palette is full at %1").arg(maxSwatches);
        alert.informative =
            tr("No colour of %1 fits beside its %2. Replace puts the picture's colours in their place.")
                .arg(fileName)
                .arg(qint64(m_customPalette.size()));
        alert.buttons = {tr("Replace"), tr("Cancel")};
        // Index 1 is Cancel in this list, so the default is the answer that loses no colours.
        alert.defaultButton = 1;
        const WorkspaceDialogs::Asking asking(id());
        return WorkspaceDialogs::shared().alert(alert) == 0 ? ExistingPalette::replace : ExistingPalette::cancel;
    }
    alert.message = tr("Add %1 to this palette?").arg(fileName);
    alert.informative = m_customPalette.size() == 1
                            ? tr("There is already 1 colour here. It can stay, with the ones from this "
                                 "picture after it.")
                            : tr("There are already %1 colours here. They can stay, with the ones from this "
                                 "picture after them.")
                                  .arg(qint64(m_customPalette.size()));
    alert.buttons = {tr("Add to Palette"), tr("Replace"), tr("Cancel")};
    const WorkspaceDialogs::Asking asking(id());
    switch (WorkspaceDialogs::shared().alert(alert)) {
    case 0:
        return ExistingPalette::add;
    case 1:
        return ExistingPalette::replace;
    // Covers Cancel, index 2, and whatever else the alert may return, so an unexpected result
    // changes nothing.
    default:
        return ExistingPalette::cancel;
    }
}

// Installs a decoded picture behind the colours in keeping; an empty keeping means the palette is
// replaced. Both refusals come before the checkpoint, so a picture that cannot be used changes
// neither palette nor source.
void AppState::absorb(const QImage& image, const QString& fileName, const std::vector<TvColor>& keeping)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<PictureColour> found = ImagePalette::extract(image, firstCount, PictureEmphasis::dominant);
    qCDebug(lcPicture).noquote()
        << QStringLiteral("extracted %1 in %2 ms").arg(firstCount).arg(timer.elapsed());
    if (found.empty()) {
        showNotice(tr("Nothing to extract from %1").arg(fileName), noticeSeconds, ToastPlace::own);
        return;
    }
    // Asked again here because keeping is copied after the question was answered, and the palette
    // may have filled up while it was open.
    if (qint64(keeping.size()) >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    checkpointPalette();
    // applyExtraction(true) reads the kept colours from this member, so it must be set before that
    // call.
    m_keptFromBefore = keeping;
    ImageSource source;
    source.image = image;
    source.name = fileName;
    source.found = std::move(found);
    source.emphasis = PictureEmphasis::dominant;
    source.count = firstCount;
    source.preview = ImageSource::downsampled(image);
    if (source.preview.isNull())
        source.preview = image;
    setImageSource(std::move(source));
    {
        // The flag is true for this one call only, and the inner braces restore its former value
        // right after. What was left out is told below, at the end of this method's own notice.
        const QScopedValueRollback tellingCut(m_callerTellsCut, true);
        applyExtraction(true);
    }
    // Counted after placing, not from the extraction: if five colours were found and the palette
    // had room for three, the notice says three.
    const qint64 extracted = qint64(m_imageSource->found.size());
    const QString leftOut = leftOutNow();
    setMode(HarmonyMode::paletteBuilder);
    const bool wasTiles = paletteDisplay() == PaletteDisplay::tiles;
    QString message;
    if (!keeping.empty()) {
        // The kept colours come first, so their number is the index of the first new swatch: with
        // 3 kept, swatch 3 is revealed.
        const qint64 first = qint64(keeping.size());
        afterNestedLoops([self = QPointer<AppState>(this), first] {
            if (self)
                self->setRevealSwatch(first);
        });
        message = extracted == 1 ? tr("Added 1 colour from %1").arg(fileName)
                                 : tr("Added %1 colours from %2").arg(extracted).arg(fileName);
    } else {
        // The picture's colours are a new, untitled palette: without its file
        // binding too, so Save cannot write them over the file open before.
        setCurrentPaletteName(std::nullopt);
        setCurrentPaletteURL(std::nullopt);
        message = extracted == 1 ? tr("Extracted 1 colour from %1").arg(fileName)
                                 : tr("Extracted %1 colours from %2").arg(extracted).arg(fileName);
    }
    // Under the name the palette has now; this window's alone, so the others
    // keep the view they show.
    if (wasTiles) {
        // imageSourceWentAway returns to this view when the picture goes. If the palette was not
        // in tiles, this is skipped and a view stored earlier stays stored.
        setViewBeforePicture(PaletteDisplay::tiles);
        setPaletteDisplay(PaletteDisplay::columns, false);
    }
    showNotice(message + leftOut, noticeSeconds, ToastPlace::own);
    markPaletteChanged();
    reshape();
}

// --- Placing the picture's colours ------------------------------------------------

void AppState::applyExtraction(bool arriving)
{
    if (!m_imageSource)
        return;
    // Colours, ids and names are set one after another and do not match in between; the flag stays
    // up until all three are in place.
    setReplacingPalette(true);
    std::vector<TvColor> colors;
    std::vector<QUuid> ids;
    QHash<QUuid, QString> names;
    if (arriving) {
        // Kept colours take their old ids and names by position. One beyond the known ids gets a
        // fresh id and no name.
        const std::size_t paired = std::min(m_keptFromBefore.size(), m_paletteSwatchIDs.size());
        for (std::size_t i = 0; i < m_keptFromBefore.size(); ++i) {
            colors.push_back(m_keptFromBefore[i]);
            if (i < paired) {
                ids.push_back(m_paletteSwatchIDs[i]);
                if (const auto name = ownName(qint64(i)))
                    names.insert(ids.back(), *name);
            } else {
                ids.push_back(QUuid::createUuid());
            }
        }
    } else {
        // Joins the ids placed last time with those found now. The old ones are needed for
        // removals: a pin just removed is gone from found, and without m_pinSwatchIDs its swatch
        // would stay as an ordinary colour. With A, p1, B, p2 and p1 removed, the result is A, B,
        // p2.
        QSet<QUuid> pictureIDs(m_pinSwatchIDs.begin(), m_pinSwatchIDs.end());
        for (const PictureColour& c : m_imageSource->found)
            pictureIDs.insert(c.swatchID);
        for (std::size_t i = 0; i < m_paletteSwatchIDs.size() && i < m_customPalette.size(); ++i) {
            const QUuid& id = m_paletteSwatchIDs[i];
            if (pictureIDs.contains(id))
                continue;
            colors.push_back(m_customPalette[i]);
            ids.push_back(id);
            if (const auto name = ownName(qint64(i)))
                names.insert(id, *name);
        }
    }
    std::set<QUuid> pins;
    for (const PictureColour& c : m_imageSource->found) {
        colors.push_back(c.color);
        ids.push_back(c.swatchID);
        pins.insert(c.swatchID);
    }
    setCustomPalette(std::move(colors));
    // Read from the member, since colors has been moved from.
    const qint64 count = qint64(m_customPalette.size());
    setPaletteSwatchIDs(std::move(ids));
    setPaletteNames(std::move(names));
    m_pinSwatchIDs = std::move(pins);
    setReplacingPalette(false);
    setPaletteIsDirty(true);
    // The picture's colours past the palette's limit are no longer found.
    adoptPaletteEdits();

    // Selection, bands and heights describe the old rows, so they are cleared, and every row
    // starts again at the standard height.
    setSelectedSwatch(std::nullopt);
    setClosingSwatches({});
    setEditingBands({});
    setExpandedBands({});
    setClosingBands({});
    setMeasuredExpansionHeights({});
    m_displayedRowHeights.replaceAll(count, paletteRowHeight);
    reconcileBench();
}

// --- Extracting again ----------------------------------------------------------------

void AppState::reextractNow()
{
    adoptPaletteEdits();
    if (!m_imageSource)
        return;
    QElapsedTimer timer;
    timer.start();
    const ImageSource& source = *m_imageSource;
    std::vector<PictureColour> own;
    for (const PictureColour& c : source.found) {
        if (c.isOwn)
            own.push_back(c);
    }
    // Own pins count towards the total: a count of 5 with 2 own pins leaves 3 to find. With as
    // many pins as the count, nothing is extracted.
    const qint64 wanted = std::max<qint64>(0, source.count - qint64(own.size()));
    std::vector<PictureColour> taken;
    if (wanted > 0) {
        // Asks for two spare colours per own pin, as some will be too close to a pin: 2 pins and 3
        // wanted ask for 7, capped at maxPins.
        const qint64 asked = std::min<qint64>(2 * qint64(own.size()) + wanted, maxPins);
        const std::vector<PictureColour> fresh =
            ImagePalette::extract(source.image, int(asked), source.emphasis);
        for (const PictureColour& f : fresh) {
            if (qint64(taken.size()) == wanted)
                break;
            const bool close = std::any_of(own.begin(), own.end(),
                                           [&](const PictureColour& o) { return isClose(f.color, o.color); });
            if (!close)
                taken.push_back(f);
        }
        // Too few others: the colours set aside come back, in order.
        QSet<QString> keys;
        for (const PictureColour& t : taken)
            keys.insert(t.id());
        for (const PictureColour& f : fresh) {
            if (qint64(taken.size()) >= wanted)
                break;
            if (keys.contains(f.id()))
                continue;
            keys.insert(f.id());
            taken.push_back(f);
        }
    }
    // Own pins hold their slots and the others are refilled in order: a, own, b with x, y, z taken
    // becomes x, own, y, z. When too few were taken, the leftover slots disappear.
    std::vector<PictureColour> merged;
    std::size_t next = 0;
    for (const PictureColour& c : source.found) {
        if (c.isOwn)
            merged.push_back(c);
        else if (next < taken.size())
            merged.push_back(taken[next++]);
    }
    merged.insert(merged.end(), taken.begin() + qsizetype(next), taken.end());
    qCDebug(lcPicture).noquote() << QStringLiteral("re-extracted %1 beside %2 kept in %3 ms")
                                        .arg(wanted)
                                        .arg(qint64(own.size()))
                                        .arg(timer.elapsed());
    // source refers into m_imageSource, so the changes go into a copy that setImageSource then
    // installs and announces.
    ImageSource updated = source;
    // Stores the number reached, which is lower than the one asked for when the picture has too
    // few colours.
    updated.count = qint64(merged.size());
    updated.found = std::move(merged);
    setImageSource(std::move(updated));
    applyExtraction(false);
}

AppState::PictureEmphasis AppState::extractionEmphasis() const
{
    return m_imageSource ? m_imageSource->emphasis : PictureEmphasis::dominant;
}

void AppState::setExtractionEmphasis(PictureEmphasis value)
{
    if (!m_imageSource)
        return;
    // Written in place rather than through setImageSource, so the signal has to be emitted here.
    m_imageSource->emphasis = value;
    emit imageSourceChanged();
    reextract();
}

// Needs a colour that is not an own pin, because re-extraction never drops own pins, and a second
// one so that the picture is not left without any.
bool AppState::canExtractFewer() const
{
    if (!m_imageSource || m_imageSource->found.size() < 2)
        return false;
    return std::any_of(m_imageSource->found.begin(), m_imageSource->found.end(),
                       [](const PictureColour& c) { return !c.isOwn; });
}

// Counts found colours whose swatch is still in the palette: five found with one swatch deleted
// gives 4. Without a picture it is 5, the same as firstCount.
qint64 AppState::extractionCount() const
{
    if (!m_imageSource)
        return 5;
    return std::count_if(m_imageSource->found.begin(), m_imageSource->found.end(), [this](const PictureColour& c) {
        return std::find(m_paletteSwatchIDs.begin(), m_paletteSwatchIDs.end(), c.swatchID) != m_paletteSwatchIDs.end();
    });
}

// --- Pins -------------------------------------------------------------------------------

void AppState::addPin(QPointF point, std::optional<qint64> window)
{
    adoptPaletteEdits();
    if (!m_imageSource)
        return;
    // A pin is one more swatch: on a full palette it would push out another.
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        const QString message = tr("The palette is full at %1").arg(maxSwatches);
        if (window && *window > 0)
            services().showNotice(message, noticeSeconds, std::nullopt, window);
        else
            showNotice(message, noticeSeconds, ToastPlace::own);
        return;
    }
    if (qint64(m_imageSource->found.size()) >= maxPins) {
        // Alt-clicks rarely get past the window manager: name what works everywhere.
        // Told where the click was: the picture window may lie over the own one.
        const QString message = tr("A picture holds %1 pins · right-click one to remove it").arg(maxPins);
        if (window && *window > 0)
            services().showNotice(message, noticeSeconds, std::nullopt, window);
        else
            showNotice(message, noticeSeconds, ToastPlace::own);
        return;
    }
    // A point that gives no colour ends here, ahead of the checkpoint, so a missed click leaves no
    // trace.
    const auto colour = ImagePalette::colour(m_imageSource->image, point);
    if (!colour)
        return;
    checkpointPalette();
    ImageSource source = *m_imageSource;
    // Marked as own with a share of 0, so re-extraction keeps it, and given a new id that becomes
    // its swatch's id.
    source.found.push_back({*colour, 0, point, QUuid::createUuid(), true});
    setImageSource(std::move(source));
    applyExtraction(false);
}

// Takes the colour at the new point under the same id and share. The pin becomes an own one, so a
// moved extracted colour also survives re-extraction.
void AppState::movePin(qint64 index, QPointF point)
{
    if (!m_imageSource || index < 0 || index >= qint64(m_imageSource->found.size()))
        return;
    // The index is turned into an id first, because adoptPaletteEdits may shorten or reorder
    // found; the pin is then looked up by that id.
    const QUuid id = m_imageSource->found[std::size_t(index)].swatchID;
    adoptPaletteEdits();
    if (!m_imageSource)
        return;
    ImageSource source = *m_imageSource;
    const auto pin = std::find_if(source.found.begin(), source.found.end(),
                                  [&](const PictureColour& c) { return c.swatchID == id; });
    if (pin == source.found.end())
        return;
    const auto colour = ImagePalette::colour(source.image, point);
    if (!colour)
        return;
    *pin = {*colour, pin->share, point, id, true};
    setImageSource(std::move(source));
    applyExtraction(false);
}

void AppState::removePin(qint64 index)
{
    if (!m_imageSource || index < 0 || index >= qint64(m_imageSource->found.size()))
        return;
    const QUuid id = m_imageSource->found[std::size_t(index)].swatchID;
    adoptPaletteEdits();
    // Checked after the palette's edits are taken in, as they can lower the number. The last
    // colour of a picture cannot be removed this way.
    if (!m_imageSource || m_imageSource->found.size() < 2)
        return;
    ImageSource source = *m_imageSource;
    const auto pin = std::find_if(source.found.begin(), source.found.end(),
                                  [&](const PictureColour& c) { return c.swatchID == id; });
    if (pin == source.found.end())
        return;
    checkpointPalette();
    source.found.erase(pin);
    setImageSource(std::move(source));
    applyExtraction(false);
}

// --- When the picture goes -------------------------------------------------------------

void AppState::imageSourceWentAway(const QImage& earlier)
{
    ImagePalette::forget(earlier);
    services().closePictureWindow(m_id);
    if (m_viewBeforePicture) {
        // Copied out, since the next line empties the optional it comes from.
        const PaletteDisplay held = *m_viewBeforePicture;
        setViewBeforePicture(std::nullopt);
        if (paletteDisplay() != held)
            setPaletteDisplay(held, false);
    }
}

// --- Picture ------------------------------------------------------------------

void AppState::setImageSource(std::optional<ImageSource> value)
{
    // Taken before the assignment overwrites it; copying a QImage shares its pixels, so this is
    // cheap.
    const QImage earlier = m_imageSource ? m_imageSource->image : QImage();
    const bool had = m_imageSource.has_value();
    m_imageSource = std::move(value);
    emit imageSourceChanged();
    // Only a picture replaced by none counts as gone. Swapping one for another, or storing an
    // edited copy, leaves the picture window and the stored view alone.
    if (had && !m_imageSource)
        imageSourceWentAway(earlier);
}

bool AppState::canExtractMore() const
{
    if (!m_imageSource)
        return false;
    qint64 notOwn = 0;
    for (const PictureColour& c : m_imageSource->found)
        notOwn += c.isOwn ? 0 : 1;
    // At most 16 colours that are not own and 32 in all: 10 own with 15 others can grow, 20 own
    // with 12 others cannot.
    return notOwn < 16 && qint64(m_imageSource->found.size()) < 32;
}

void AppState::setExtractionCount(qint64 value)
{
    adoptPaletteEdits();
    if (!m_imageSource)
        return;
    qint64 own = 0;
    for (const PictureColour& c : m_imageSource->found)
        own += c.isOwn ? 1 : 0;
    // Never goes below the own pins, nor more than 16 above them: with 3 own, asking for 30 gives
    // 19 and asking for 2 gives 3. With 20 own, asking for 40 gives 36, which the next step cuts
    // to 32.
    qint64 count = own + std::min<qint64>(std::max<qint64>(0, value - own), 16);
    if (count > 31)
        count = 32;
    // Reached when zero or less is asked for and there are no own pins; the picture keeps the
    // colours it has.
    if (count <= 0)
        return;
    // More colours than the palette has room for would push out some it
    // shows, the picture's own among them: a full palette takes no more.
    if (count > extractionCount() && qint64(m_customPalette.size()) >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    m_imageSource->count = count;
    emit imageSourceChanged();
    reextract();
}

// Passes the request to the shared services; the extraction itself is done in reextractNow.
void AppState::reextract()
{
    services().reextract(*this);
}
