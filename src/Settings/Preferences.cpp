/*
 * Holds the live settings, keeps them as one JSON record in the user defaults and maintains the
 * palette listing that depends on some of them. A saved setter stores its value, writes the whole
 * record and signals if the value differs. A restore sends the record through the same setters
 * while m_restoring holds back saving and listing, then lists and saves at the end. Listings run
 * at once on the main thread or in a pool task that posts its result back, where generation
 * numbers decide whether that result is still wanted.
 */
#include "Settings/Preferences.h"

#include "Platform/DesktopHints.h"
#include "Platform/ThreadHandoff.h"
#include "Platform/UserDefaults.h"
#include "Settings/PreferencesStored.h"
#include "Model/ColorProfiles.h"
#include "Services/ColorListRegistry.h"
#include "Services/Palette.h"
#include "Services/PaletteNameOrder.h"
#include "Services/SecurityScope.h"
#include "Services/Typeface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcPreferences, "app.tavelo.Tavelo.Preferences", QtWarningMsg)

namespace {

using ViewMap = QMap<QString, QString>;

// One grey stands for both the checkerboard and the strips; the ground backdrop picks one of the
// other two by isDarkAppearance.
constexpr TvColor checkerGrey{0.87, 0.87, 0.87, 1.0};
constexpr TvColor darkGround{25 / 255.0, 23 / 255.0, 19 / 255.0, 1.0};
constexpr TvColor lightGround{250 / 255.0, 247 / 255.0, 240 / 255.0, 1.0};

} // namespace

// --- Creation -----------------------------------------------------------------

namespace {

// Read when shared() builds its instance, so holdSharedListing has to run before the first call of
// shared(); setting it later changes nothing for that instance.
bool holdsSharedListing = false;

} // namespace

void Preferences::holdSharedListing()
{
    holdsSharedListing = true;
}

Preferences& Preferences::shared()
{
    // The providers are handed out after the constructor has returned, and each looks the instance
    // up when it is called. A call of shared() from within this initialiser would enter the
    // static's initialisation again, which C++ leaves undefined. The instance has no parent and is
    // not deleted here, so the providers can go on using it.
    static Preferences* instance = [] {
        auto* p = new Preferences(UserDefaults::shared(), ColorProfiles::shared(), nullptr,
                                  holdsSharedListing ? StartListing::held : StartListing::inBackground);
        Backdrop::setProvider([] { return Preferences::shared().backdropComposite(); });
        Palette::setSchemeProvider(
            [] { return Preferences::shared().isDarkAppearance() ? ColorScheme::dark : ColorScheme::light; });
        Typeface::setTypeSizeProvider([] { return int(Preferences::shared().typeSize()); });
        PaletteStore::setColorsFolderBookmarkSink([](const std::optional<QByteArray>& bookmark) {
            Preferences::shared().setColorsFolderBookmark(bookmark);
        });
        return p;
    }();
    return *instance;
}

Preferences::Preferences(UserDefaults& defaults, ColorProfiles& profiles, QObject* parent,
                         StartListing listing)
    : QObject(parent), m_defaults(defaults), m_profiles(profiles),
      m_formatFavourites(ColorFormats::defaultFavourites()),
      m_lister([](const auto& locations, const auto& system) {
          return PaletteStore::available(locations, system);
      })
{
    // The constructor's order matters: restore() at the end reads this mode to choose how to list,
    // and its setters already emit through the connections made below.
    m_startListing = listing;
    // Stands in until restore() brings the full listing. Assigned to the field directly, it sends
    // no signal and does not count in m_listingSets.
    m_availablePalettes = PaletteStore::available();
    m_lastBackdrop = backdropComposite();
    // A change of the desktop's dark or light choice reaches what follows it.
    connect(&DesktopHints::shared(), &DesktopHints::changed, this, [this] {
        // A fixed dark or light choice does not depend on the desktop, so neither the backdrop nor
        // the followers need telling.
        if (m_appearance != Appearance::system)
            return;
        noteBackdrop();
        followSystemAppearance();
    });
    // Joins five signals into one, so a listener that shows colour codes need not connect to each.
    // A restore can send it several times, once for each of the five values that differs.
    for (auto signal : {&Preferences::formatChanged, &Preferences::formatOptionsChanged,
                        &Preferences::rgbProfileChanged, &Preferences::cmykProfileChanged,
                        &Preferences::labIlluminantChanged})
        connect(this, signal, this, &Preferences::colourCodesChanged);
    restore();
}

Preferences::~Preferences() = default;

// --- The set rule -------------------------------------------------------------

template <typename T, typename Signal> void Preferences::setSaved(T& field, const T& value, Signal changed)
{
    // Compared before the assignment, as afterwards the two are equal. The record is written even
    // for an equal value, which restore() relies on at a first start, and the signal comes last so
    // that listeners find both field and record up to date.
    const bool differs = !(field == value);
    field = value;
    persist();
    if (differs)
        emit(this->*changed)();
}

template <typename T, typename Signal>
void Preferences::setTransient(T& field, const T& value, Signal changed)
{
    // For state that lasts as long as the object: nothing is written to the record, and an equal
    // value ends here without a signal.
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

// Reports the backdrop composite when an input moved it.
void Preferences::noteBackdrop()
{
    // Compares the resulting colour, not the settings behind it. Going from checkerboard to strips
    // gives the same grey and stays silent, while going from light to dark over the ground
    // backdrop reports a change.
    const TvColor now = backdropComposite();
    if (now == m_lastBackdrop)
        return;
    m_lastBackdrop = now;
    emit backdropCompositeChanged();
}

// For settings that need nothing beyond storing, saving and signalling. A setter that must also
// update the profiles, the backdrop or the listing is written out below instead.
#define TAVELO_SAVED_SETTER(Setter, Type, member, signal)                                                    \
    void Preferences::Setter(Type value)                                                                     \
    {                                                                                                        \
        setSaved(member, value, &Preferences::signal);                                                       \
    }

TAVELO_SAVED_SETTER(setFormat, ColorFormat, m_format, formatChanged)
TAVELO_SAVED_SETTER(setFormatFavourites, const QSet<ColorFormat>&, m_formatFavourites,
                    formatFavouritesChanged)
TAVELO_SAVED_SETTER(setFormatOptions, const FormatOptions&, m_formatOptions, formatOptionsChanged)
TAVELO_SAVED_SETTER(setRecents, const QList<TvColor>&, m_recents, recentsChanged)
TAVELO_SAVED_SETTER(setTypeSize, TypeSize, m_typeSize, typeSizeChanged)
TAVELO_SAVED_SETTER(setEditorPicker, EditorPicker, m_editorPicker, editorPickerChanged)
TAVELO_SAVED_SETTER(setEditorSpace, EditorSpace, m_editorSpace, editorSpaceChanged)
TAVELO_SAVED_SETTER(setAlwaysOnTop, bool, m_alwaysOnTop, alwaysOnTopChanged)
TAVELO_SAVED_SETTER(setCollapseWhenInactive, bool, m_collapseWhenInactive, collapseWhenInactiveChanged)
TAVELO_SAVED_SETTER(setShowsWatermark, bool, m_showsWatermark, showsWatermarkChanged)
TAVELO_SAVED_SETTER(setSettingsTab, SettingsTab, m_settingsTab, settingsTabChanged)
TAVELO_SAVED_SETTER(setEnabledIntegrations, const QSet<QString>&, m_enabledIntegrations,
                    enabledIntegrationsChanged)
TAVELO_SAVED_SETTER(setHotKeyEnabled, bool, m_hotKeyEnabled, hotKeyEnabledChanged)
TAVELO_SAVED_SETTER(setHotKeyCombo, HotKeyCombo, m_hotKeyCombo, hotKeyComboChanged)
TAVELO_SAVED_SETTER(setRescanOnLaunch, bool, m_rescanOnLaunch, rescanOnLaunchChanged)
TAVELO_SAVED_SETTER(setPaletteViews, const ViewMap&, m_paletteViews, paletteViewsChanged)
TAVELO_SAVED_SETTER(setLibraryExpanded, const QStringList&, m_libraryExpanded, libraryExpandedChanged)
TAVELO_SAVED_SETTER(setLibraryCollapsed, const QStringList&, m_libraryCollapsed, libraryCollapsedChanged)
TAVELO_SAVED_SETTER(setLibraryTiles, bool, m_libraryTiles, libraryTilesChanged)
TAVELO_SAVED_SETTER(setLibraryMatch, const QString&, m_libraryMatch, libraryMatchChanged)
TAVELO_SAVED_SETTER(setLibrarySortByName, bool, m_librarySortByName, librarySortByNameChanged)
TAVELO_SAVED_SETTER(setLibrarySortAscending, bool, m_librarySortAscending, librarySortAscendingChanged)
TAVELO_SAVED_SETTER(setLibrarySortByDate, bool, m_librarySortByDate, librarySortByDateChanged)
TAVELO_SAVED_SETTER(setPictureShare, const QString&, m_pictureShare, pictureShareChanged)
TAVELO_SAVED_SETTER(setHangSide, const QString&, m_hangSide, hangSideChanged)
TAVELO_SAVED_SETTER(setCompactOrientation, const QString&, m_compactOrientation, compactOrientationChanged)
TAVELO_SAVED_SETTER(setOpensWith, const QString&, m_opensWith, opensWithChanged)
TAVELO_SAVED_SETTER(setLastExport, const QString&, m_lastExport, lastExportChanged)
#undef TAVELO_SAVED_SETTER

void Preferences::setHotKeyUnavailable(bool value)
{
    setTransient(m_hotKeyUnavailable, value, &Preferences::hotKeyUnavailableChanged);
}

void Preferences::setAvailablePalettes(const QList<PaletteStore::Entry>& value)
{
    // Counted even when the list is equal and no signal follows: a start listing still running
    // compares this count to learn that someone has set the listing since it began.
    ++m_listingSets;
    setTransient(m_availablePalettes, value, &Preferences::availablePalettesChanged);
}

void Preferences::setLibraryFindRequested(bool value)
{
    setTransient(m_libraryFindRequested, value, &Preferences::libraryFindRequestedChanged);
}

void Preferences::setShortcutsTabRequested(const std::optional<QString>& value)
{
    setTransient(m_shortcutsTabRequested, value, &Preferences::shortcutsTabRequestedChanged);
}

void Preferences::setAppearance(Appearance value)
{
    const bool differs = value != m_appearance;
    m_appearance = value;
    // The field must already hold the new value here, because backdropComposite reads it.
    // Listeners therefore hear of the new backdrop before appearanceChanged, and both signals find
    // the new appearance in place.
    noteBackdrop();
    persist();
    if (m_appearance == Appearance::system)
        followSystemAppearance();
    if (differs)
        emit appearanceChanged();
}

void Preferences::setSwatchBackdrop(SwatchBackdrop value)
{
    const bool differs = value != m_swatchBackdrop;
    m_swatchBackdrop = value;
    noteBackdrop();
    persist();
    if (differs)
        emit swatchBackdropChanged();
}

void Preferences::setBackdropColour(const TvColor& value)
{
    const bool differs = !(value == m_backdropColour);
    m_backdropColour = value;
    noteBackdrop();
    persist();
    if (differs)
        emit backdropColourChanged();
}

void Preferences::setCmykProfile(const QString& value)
{
    const bool differs = value != m_cmykProfile;
    m_cmykProfile = value;
    // Selected before the signal, since cmykProfileChanged also sets off colourCodesChanged and a
    // listener may convert colours at once. The RGB profile and the Lab illuminant keep the same
    // order.
    m_profiles.selectCMYK(m_cmykProfile);
    persist();
    if (differs)
        emit cmykProfileChanged();
}

void Preferences::setRgbProfile(const QString& value)
{
    const bool differs = value != m_rgbProfile;
    m_rgbProfile = value;
    m_profiles.selectRGB(m_rgbProfile);
    persist();
    if (differs)
        emit rgbProfileChanged();
}

void Preferences::setLabIlluminant(LabIlluminant value)
{
    const bool differs = value != m_labIlluminant;
    m_labIlluminant = value;
    m_profiles.setLabIlluminant(m_labIlluminant);
    persist();
    if (differs)
        emit labIlluminantChanged();
}

void Preferences::setPaletteLocations(const QList<PaletteLocation>& value)
{
    const bool differs = value != m_paletteLocations;
    m_paletteLocations = value;
    // A restore lists once, when every setting is in place.
    if (!m_restoring)
        refreshPalettes();
    // Saved after the listing, because refreshPalettes may correct the paths and renew the
    // bookmarks in m_paletteLocations, and the record should hold those. During a restore persist
    // returns without writing.
    persist();
    if (differs)
        emit paletteLocationsChanged();
}

void Preferences::editPaletteLocations(const std::function<void(QList<PaletteLocation>&)>& edit)
{
    // The edit works on the stored list itself, so no old value is left to compare with: listing,
    // saving and signalling follow even when the edit changed nothing. Unlike the setter, this
    // lists whether or not a restore is running.
    edit(m_paletteLocations);
    refreshPalettes();
    persist();
    emit paletteLocationsChanged();
}

void Preferences::setIncludeSystemPalettes(bool value)
{
    const bool differs = value != m_includeSystemPalettes;
    m_includeSystemPalettes = value;
    if (!m_restoring)
        refreshPalettes();
    persist();
    if (differs)
        emit includeSystemPalettesChanged();
}

void Preferences::setColorsFolderBookmark(const std::optional<QByteArray>& value)
{
    // Renewed at most once here: a renewal that still reads stale is kept as it is.
    const std::optional<QByteArray> kept = SecurityScope::adoptColorsFolderBookmark(value);
    // The bookmark compared and stored is the one SecurityScope handed back, which need not be the
    // one passed in.
    const bool differs = kept != m_colorsFolderBookmark;
    m_colorsFolderBookmark = kept;
    persist();
    if (differs)
        emit colorsFolderBookmarkChanged();
}

// --- Derived values -----------------------------------------------------------

bool Preferences::isDarkAppearance() const
{
    switch (m_appearance) {
    case Appearance::dark:
        return true;
    case Appearance::light:
        return false;
    case Appearance::system:
        break;
    }
    // Without an application object the desktop is not asked, and the appearance counts as light.
    return QCoreApplication::instance() && DesktopHints::shared().prefersDark();
}

TvColor Preferences::backdropComposite() const
{
    switch (m_swatchBackdrop) {
    case SwatchBackdrop::checkerboard:
    case SwatchBackdrop::strips:
        return checkerGrey;
    case SwatchBackdrop::ground:
        return isDarkAppearance() ? darkGround : lightGround;
    case SwatchBackdrop::white:
        return TvColor(1, 1, 1, 1);
    case SwatchBackdrop::black:
        return TvColor(0, 0, 0, 1);
    case SwatchBackdrop::custom:
        // The alpha of the chosen colour is dropped, so this backdrop is opaque like the others.
        return TvColor(m_backdropColour.r, m_backdropColour.g, m_backdropColour.b, 1.0);
    }
    return checkerGrey;
}

void Preferences::followSystemAppearance()
{
    // Sent twice, on the next pass of the event loop and again about 100 ms later, so listeners
    // must cope with repeats. The appearance is checked when each timer fires: a switch to dark in
    // between silences what is left. The timers also lapse if this object is destroyed.
    auto pass = [self = QPointer<Preferences>(this)] {
        if (self && self->m_appearance == Appearance::system && QCoreApplication::instance())
            emit self->systemAppearanceFollowed();
    };
    QTimer::singleShot(0, this, pass);
    QTimer::singleShot(100, this, pass);
}

void Preferences::resetToDefaults()
{
    // Resets the settings named here and leaves others, such as recents, appearance and palette
    // locations, as they are. Each setter saves and signals by itself. The values equal the
    // fallbacks in apply(), so a default changed in one place has to change in the other.
    setFormatOptions(FormatOptions());
    setAlwaysOnTop(false);
    setCollapseWhenInactive(false);
    setShowsWatermark(false);
    setCmykProfile(QStringLiteral("Device CMYK"));
    setRgbProfile(QStringLiteral("sRGB IEC61966-2.1"));
    setLabIlluminant(LabIlluminant::d50);
    setHotKeyEnabled(true);
    setHotKeyCombo(HotKeyCombo::optionCommandP);
    setEnabledIntegrations({});
    setFormat(ColorFormat::cssHex);
    setFormatFavourites(ColorFormats::defaultFavourites());
}

// --- The record ---------------------------------------------------------------

void Preferences::persist()
{
    // Without this, the first setter called by apply() would overwrite the stored record with a
    // mixture of restored and not yet restored values, and a stop at that moment would lose the
    // rest.
    if (m_restoring)
        return;
    const QJsonObject record = Stored::of(*this).toJson();
    m_defaults.setString(recordKey, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

void Preferences::restore()
{
    const std::optional<QString> record = m_defaults.string(recordKey);
    const std::optional<Stored> stored = record ? Stored::fromJson(record->toUtf8()) : std::nullopt;
    if (stored) {
        apply(*stored);
        return;
    }
    // First start, or a record that cannot be read: the defaults stay. An
    // unreadable record is put aside first, since the save below replaces it.
    if (record)
        keepUnreadable(*record);
    // m_restoring is off here, so this setter writes the defaults as the new record even if the
    // set was already empty.
    setEnabledIntegrations({});
    listAfterRestore();
}

void Preferences::keepUnreadable(const QString& record)
{
    // Looks for the first key that is free or already holds this same text, so an identical record
    // is not stored twice. If the plain key holds a different record, the next tried ends in ".2",
    // then ".3". The search stops at ".99", which is written whatever it holds.
    QString key = unreadableKey;
    // An older unreadable record that differs is kept as well.
    for (int n = 2; n < 100; ++n) {
        const auto existing = m_defaults.string(key);
        if (!existing || *existing == record)
            break;
        key = unreadableKey + u'.' + QString::number(n);
    }
    m_defaults.setString(key, record);
    if (!m_unreadableLogged) {
        m_unreadableLogged = true;
        qCWarning(lcPreferences,
                  "Tavelo: could not decode the saved settings; using the defaults and keeping "
                  "the old record under %s",
                  qUtf8Printable(key));
    }
}

void Preferences::apply(const Stored& s)
{
    // A field absent from the record gets its default through value_or, so older or partial
    // records still load. Setters signal as they go, in the order below, so a listener can meet a
    // half-restored state and has restoringChanged to tell it so.
    if (!m_restoring) {
        m_restoring = true;
        emit restoringChanged();
    }
    setFormat(s.format.value_or(ColorFormat::cssHex));
    setFormatFavourites(s.formatFavourites.value_or(ColorFormats::defaultFavourites()));
    setFormatOptions(s.formatOptions.value_or(FormatOptions()));
    setRecents(s.recents.value_or(QList<TvColor>()));
    setAppearance(s.appearance.value_or(Appearance::system));
    setTypeSize(s.typeSize.value_or(TypeSize::regular));
    setSwatchBackdrop(s.swatchBackdrop.value_or(SwatchBackdrop::checkerboard));
    setBackdropColour(s.backdropColour.value_or(TvColor(0.5, 0.5, 0.5, 1.0)));
    setEditorPicker(s.editorPicker.value_or(EditorPicker::plane));
    setEditorSpace(s.editorSpace.value_or(EditorSpace::hsb));
    setAlwaysOnTop(s.alwaysOnTop.value_or(false));
    setCollapseWhenInactive(s.collapseWhenInactive.value_or(false));
    setShowsWatermark(s.showsWatermark.value_or(false));
    setSettingsTab(s.settingsTab.value_or(SettingsTab::general));
    setCmykProfile(s.cmykProfile.value_or(QStringLiteral("Device CMYK")));
    m_profiles.selectCMYK(m_cmykProfile);
    setRgbProfile(s.rgbProfile.value_or(QStringLiteral("sRGB IEC61966-2.1")));
    m_profiles.selectRGB(m_rgbProfile);
    setLabIlluminant(s.labIlluminant.value_or(LabIlluminant::d50));
    m_profiles.setLabIlluminant(m_labIlluminant);
    setEnabledIntegrations(s.enabledIntegrations.value_or(QSet<QString>()));
    setHotKeyEnabled(s.hotKeyEnabled.value_or(true));
    setHotKeyCombo(s.hotKeyCombo.value_or(HotKeyCombo::optionCommandP));
    setPaletteLocations(s.paletteLocations.value_or(QList<PaletteLocation>()));
    setIncludeSystemPalettes(s.includeSystemPalettes.value_or(true));
    setRescanOnLaunch(s.rescanOnLaunch.value_or(true));
    setPaletteViews(s.paletteViews.value_or(QMap<QString, QString>()));
    setLibraryExpanded(s.libraryExpanded.value_or(QStringList()));
    setLibraryCollapsed(s.libraryCollapsed.value_or(QStringList()));
    setLibraryTiles(s.libraryTiles.value_or(false));
    setLibraryMatch(s.libraryMatch.value_or(QStringLiteral("close")));
    setLibrarySortByName(s.librarySortByName.value_or(true));
    setLibrarySortAscending(s.librarySortAscending.value_or(true));
    setLibrarySortByDate(s.librarySortByDate.value_or(false));
    setPictureShare(s.pictureShare.value_or(QStringLiteral("half")));
    setOpensWith(s.opensWith.value_or(QStringLiteral("resume")));
    setLastExport(s.lastExport.value_or(QStringLiteral("ase")));
    setHangSide(s.hangSide.value_or(QStringLiteral("right")));
    setCompactOrientation(s.compactOrientation.value_or(QStringLiteral("horizontal")));
    setColorsFolderBookmark(s.colorsFolderBookmark);
    // Has to be off before the two calls below: persist would otherwise return at once, and the
    // restored state, with its filled-in defaults and any renewed bookmark, would not be saved.
    m_restoring = false;
    emit restoringChanged();
    listAfterRestore();
    persist();
}

// --- The library listing ------------------------------------------------------

void Preferences::setListerForTesting(Lister lister)
{
    m_lister = std::move(lister);
}

void Preferences::refreshPalettes()
{
    // Comes first so that the folders are listed under their current paths. Raising the generation
    // afterwards marks any background listing still running as outdated, so its result is dropped
    // when it arrives.
    reconcileLocationPaths();
    ++m_scanGeneration;
    const std::optional<QList<PaletteStore::Entry>> system =
        m_includeSystemPalettes ? std::optional(PaletteStore::available()) : std::nullopt;
    setAvailablePalettes(PaletteStore::available(m_paletteLocations, system));
    // Listed here on the main thread; its name order is looked at off it.
    QThreadPool::globalInstance()->start(
        ThreadHandoff::task([listing = m_availablePalettes] { PaletteNameOrder::note(listing); }));
}

void Preferences::startHeldListing()
{
    // Releases the hold once; further calls return here. If a restore has already asked for a
    // listing, m_listingWaits is set and that listing starts now, otherwise the next restore
    // starts it in the background.
    if (m_startListing != StartListing::held)
        return;
    m_startListing = StartListing::inBackground;
    if (std::exchange(m_listingWaits, false))
        listAfterRestore();
}

Preferences::Pending Preferences::pendingNow() const
{
    // A snapshot of what a listing depends on, used to tell whether two listings would come out
    // the same. Attached and trashed names are left empty when system palettes are off, so a
    // change in them does not make two snapshots differ.
    Pending now;
    now.locations = m_paletteLocations;
    now.system = m_includeSystemPalettes;
    if (now.system) {
        now.attached = ColorListRegistry::shared().names();
        now.trashed = PaletteStore::trashedThisSession();
    }
    return now;
}

bool Preferences::listsTheSame(const Pending& now) const
{
    // A negative generation means no listing is pending, and one that is not the current
    // generation has been overtaken, so its result could not stand for a new request.
    if (m_pending.generation < 0 || m_pending.generation != m_scanGeneration)
        return false;
    // The generation and the rescan mark tell which request a listing belongs to, not what it
    // lists, so they are made equal before the comparison.
    Pending same = now;
    same.generation = m_pending.generation;
    same.rescan = m_pending.rescan;
    return same == m_pending;
}

void Preferences::listAfterRestore()
{
    if (m_startListing == StartListing::now) {
        refreshPalettes();
        return;
    }
    // Nothing is read yet: the request is remembered, and startHeldListing comes back here to
    // carry it out.
    if (m_startListing == StartListing::held) {
        m_listingWaits = true;
        return;
    }
    // Only the first restore; the folders are read, listed and sorted off the
    // main thread, the attached colour lists (main thread only) taken now.
    m_startListing = StartListing::now;
    // Done before the snapshot and the new generation: a corrected path triggers a refresh that
    // raises the generation itself, which would outdate this listing if it came later.
    reconcileLocationPaths();
    Pending now = pendingNow();
    // A rescan already lists the same: its listing is the start's.
    if (listsTheSame(now) && m_pending.rescan)
        return;
    // Two marks for the result to check on its return. Begun as generation 4 with 2 sets, it finds
    // 5 and 3 after a refresh and is dropped. A direct setAvailablePalettes moves just the second
    // mark, and that too is enough unless a rescan has joined.
    const qint64 generation = ++m_scanGeneration;
    const quint64 sets = m_listingSets;
    now.generation = generation;
    m_pending = now;
    QPointer<Preferences> self(this);
    // The task works on copies of the lister and the snapshot and touches no member off the main
    // thread; self is tested and used in the posted part, which runs on the application's thread.
    QThreadPool::globalInstance()->start(ThreadHandoff::task([self, lister = m_lister, now, generation, sets] {
        const auto systemEntries = now.system ? std::optional(PaletteStore::available(now.attached, now.trashed))
                                              : std::nullopt;
        QList<PaletteStore::Entry> listing = lister(now.locations, systemEntries);
        PaletteNameOrder::note(listing);
        ThreadHandoff::post(QCoreApplication::instance(), [self, generation, sets, listing = std::move(listing)] {
            if (!self)
                return;
            const bool latest = self->m_scanGeneration == generation;
            const bool rescan = self->m_rescanJoined == generation;
            if (rescan)
                self->m_rescanJoined = -1;
            // A later scan may have put its own entry in m_pending, which must stay for others to
            // compare with, so this clears the entry only if it is still its own.
            if (self->m_pending.generation == generation)
                self->m_pending = {};
            // Anything that listed or set the listing since is newer; a rescan
            // that joined publishes as a rescan does, whatever was set.
            if (latest && (self->m_listingSets == sets || rescan))
                self->setAvailablePalettes(listing);
            // The joined rescan started no task, so its end is reported from here, with false if a
            // later scan has overtaken this one.
            if (rescan)
                emit self->rescanFinished(latest);
        });
    }));
}

void Preferences::rescanPalettes()
{
    reconcileLocationPaths();
    Pending now = pendingNow();
    // The start's listing, begun a moment ago, lists the same: it stands for
    // this rescan (one), whose result it would be.
    if (listsTheSame(now) && !m_pending.rescan && m_rescanJoined < 0) {
        // One rescan can join; a second starts its own scan, so each gets its own rescanFinished.
        // If the start's listing is generation 3, the first rescan joins 3 and the second begins
        // 4: the first is then answered with false, the second with true.
        m_rescanJoined = m_pending.generation;
        return;
    }
    const qint64 generation = ++m_scanGeneration;
    const QList<PaletteLocation> locations = m_paletteLocations;
    // The system entries are taken here, before the task starts, so what remains for the pool is
    // the lister's work on the locations and the name order.
    const std::optional<QList<PaletteStore::Entry>> system =
        m_includeSystemPalettes ? std::optional(PaletteStore::available()) : std::nullopt;
    now.generation = generation;
    now.rescan = true;
    m_pending = now;
    QPointer<Preferences> self(this);
    QThreadPool::globalInstance()->start(ThreadHandoff::task([self, lister = m_lister, locations, system, generation] {
        QList<PaletteStore::Entry> listing = lister(locations, system);
        PaletteNameOrder::note(listing);
        // Published on the main thread, and only by the latest refresh or rescan.
        ThreadHandoff::post(QCoreApplication::instance(), [self, generation, listing = std::move(listing)] {
            if (!self)
                return;
            // Only the generation counts here, not m_listingSets: a listing set directly while the
            // rescan ran is replaced by its result.
            const bool latest = self->m_scanGeneration == generation;
            if (self->m_pending.generation == generation)
                self->m_pending = {};
            if (latest)
                self->setAvailablePalettes(listing);
            // Sent for an overtaken rescan as well, so whoever waits for the end still hears of
            // it.
            emit self->rescanFinished(latest);
        });
    }));
}

void Preferences::reconcileLocationPaths()
{
    // The edits below refresh the listing, which reconciles again: that nested
    // pass has nothing to add (this one goes on with the next location), and
    // skipping it keeps a bookmark that still reads stale after renewal from
    // being renewed over and over.
    if (m_reconciling)
        return;
    m_reconciling = true;
    bool changed = false;
    const qsizetype count = m_paletteLocations.size();
    // Each edit signals paletteLocationsChanged, and a listener may shorten or extend the list
    // meanwhile. The size is therefore read again on each pass, while locations added beyond the
    // first count are left for a later call.
    for (qsizetype i = 0; i < count && i < m_paletteLocations.size(); ++i) {
        // A copy, since the edits below change the list while this location is still being read.
        const PaletteLocation location = m_paletteLocations[i];
        // The bookmark's folder when it resolves, else the stored path.
        const QString folder = location.url();
        const QFileInfo info(folder);
        // A folder that cannot be found now, for instance on an unmounted drive, keeps its stored
        // path and bookmark.
        if (!info.exists() || !info.isDir())
            continue;
        const QString path = abbreviateTilde(folder);
        if (path != location.path) {
            editPaletteLocations([&](QList<PaletteLocation>& list) {
                if (i < list.size())
                    list[i].path = path;
            });
            changed = true;
        }
        // This reads the copy taken before the path edit. That edit has signalled by now and the
        // list may be shorter, which is why the lambda checks the index once more before writing.
        if (location.bookmark) {
            if (auto fresh = SecurityScope::refreshed(*location.bookmark)) {
                editPaletteLocations([&](QList<PaletteLocation>& list) {
                    if (i < list.size())
                        list[i].bookmark = fresh;
                });
                changed = true;
            }
        }
    }
    m_reconciling = false;
    if (changed)
        persist();
}
