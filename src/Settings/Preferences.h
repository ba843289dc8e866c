#pragma once

#include "Model/Appearance.h"
#include "Model/ColorFormat.h"
#include "Settings/EditorPicker.h"
#include "Model/EditorSpace.h"
#include "Model/FormatOptions.h"
#include "Model/HotKeyCombo.h"
#include "Model/LabIlluminant.h"
#include "Services/PaletteLocation.h"
#include "Settings/SettingsTab.h"
#include "Model/SwatchBackdrop.h"
#include "Model/TvColor.h"
#include "Model/TypeSize.h"
#include "Services/PaletteStore.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class ColorProfiles;
class UserDefaults;

// The application-wide settings. One shared instance, made on first use with
// the defaults and then restored from the record "TaveloPreferences" in the
// user defaults. Main thread only.
//
// Set rule: every setter stores the value; the field's signal is emitted only
// when the value really changed, but the field's effects run on every set
// (for saved fields: the record is written again). Effects run before the
// signal. While the record is being restored nothing is written.
class Preferences : public QObject {
    Q_OBJECT
public:
    struct Stored;

    static inline const QString recordKey = QStringLiteral("TaveloPreferences");
    // Where a record that could not be read is kept before it is first overwritten.
    static inline const QString unreadableKey = QStringLiteral("TaveloPreferences.unreadable");

    // The shared instance on the shared user defaults and colour profiles. Its
    // creation also installs it as the source of the swatch backdrop, the
    // interface's colour scheme and type size, and as the keeper of the
    // Colors-folder bookmark of the palette store.
    // Its library listing at creation is made off the main thread (see
    // StartListing), so that a large library does not hold up the first window.
    static Preferences& shared();
    // Made before shared() is first asked for: its listing waits for
    // startHeldListing(), so a large library costs the first window nothing.
    static void holdSharedListing();
    // Starts a listing that was held (in the background); nothing otherwise.
    void startHeldListing();
    // How the listing that ends the restore is made: at once on this thread,
    // or in the background, published on the main thread unless a refresh,
    // a rescan or a new listing came first (the listing is then the system
    // colour lists, as at creation, until it arrives).
    // Held: nothing is listed until startHeldListing(), then as in the background.
    enum class StartListing { now, inBackground, held };
    // A settings object on its own store (tests and tools); restores at once.
    explicit Preferences(UserDefaults& defaults, ColorProfiles& profiles, QObject* parent = nullptr,
                         StartListing listing = StartListing::now);
    ~Preferences() override;

    // --- Colour code
    [[nodiscard]] ColorFormat format() const { return m_format; }
    void setFormat(ColorFormat value);
    [[nodiscard]] const QSet<ColorFormat>& formatFavourites() const { return m_formatFavourites; }
    void setFormatFavourites(const QSet<ColorFormat>& value);
    [[nodiscard]] const FormatOptions& formatOptions() const { return m_formatOptions; }
    void setFormatOptions(const FormatOptions& value);
    [[nodiscard]] const QList<TvColor>& recents() const { return m_recents; }
    void setRecents(const QList<TvColor>& value);

    // --- Look
    [[nodiscard]] Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance value);
    [[nodiscard]] TypeSize typeSize() const { return m_typeSize; }
    void setTypeSize(TypeSize value);
    [[nodiscard]] SwatchBackdrop swatchBackdrop() const { return m_swatchBackdrop; }
    void setSwatchBackdrop(SwatchBackdrop value);
    [[nodiscard]] const TvColor& backdropColour() const { return m_backdropColour; }
    void setBackdropColour(const TvColor& value);
    [[nodiscard]] EditorPicker editorPicker() const { return m_editorPicker; }
    void setEditorPicker(EditorPicker value);
    [[nodiscard]] EditorSpace editorSpace() const { return m_editorSpace; }
    void setEditorSpace(EditorSpace value);

    // --- Windows
    [[nodiscard]] bool alwaysOnTop() const { return m_alwaysOnTop; }
    void setAlwaysOnTop(bool value);
    [[nodiscard]] bool collapseWhenInactive() const { return m_collapseWhenInactive; }
    void setCollapseWhenInactive(bool value);
    [[nodiscard]] bool showsWatermark() const { return m_showsWatermark; }
    void setShowsWatermark(bool value);
    [[nodiscard]] SettingsTab settingsTab() const { return m_settingsTab; }
    void setSettingsTab(SettingsTab value);

    // --- Colour profiles (each set also selects the profile)
    [[nodiscard]] const QString& cmykProfile() const { return m_cmykProfile; }
    void setCmykProfile(const QString& value);
    [[nodiscard]] const QString& rgbProfile() const { return m_rgbProfile; }
    void setRgbProfile(const QString& value);
    [[nodiscard]] LabIlluminant labIlluminant() const { return m_labIlluminant; }
    void setLabIlluminant(LabIlluminant value);

    // --- Integrations and the hot key
    [[nodiscard]] const QSet<QString>& enabledIntegrations() const { return m_enabledIntegrations; }
    void setEnabledIntegrations(const QSet<QString>& value);
    [[nodiscard]] bool hotKeyEnabled() const { return m_hotKeyEnabled; }
    void setHotKeyEnabled(bool value);
    [[nodiscard]] HotKeyCombo hotKeyCombo() const { return m_hotKeyCombo; }
    void setHotKeyCombo(HotKeyCombo value);
    [[nodiscard]] bool hotKeyUnavailable() const { return m_hotKeyUnavailable; } // not saved
    void setHotKeyUnavailable(bool value);

    // --- Library
    // Not saved; kept current by refreshPalettes() and rescanPalettes().
    [[nodiscard]] const QList<PaletteStore::Entry>& availablePalettes() const { return m_availablePalettes; }
    void setAvailablePalettes(const QList<PaletteStore::Entry>& value);
    [[nodiscard]] const QList<PaletteLocation>& paletteLocations() const { return m_paletteLocations; }
    // Refreshes the listing, then saves.
    void setPaletteLocations(const QList<PaletteLocation>& value);
    // An edit in place: reported and acted on (listing refreshed, saved)
    // without the equality test.
    void editPaletteLocations(const std::function<void(QList<PaletteLocation>&)>& edit);
    [[nodiscard]] bool includeSystemPalettes() const { return m_includeSystemPalettes; }
    void setIncludeSystemPalettes(bool value);
    [[nodiscard]] bool rescanOnLaunch() const { return m_rescanOnLaunch; }
    void setRescanOnLaunch(bool value);
    [[nodiscard]] const QMap<QString, QString>& paletteViews() const { return m_paletteViews; }
    void setPaletteViews(const QMap<QString, QString>& value);
    [[nodiscard]] const QStringList& libraryExpanded() const { return m_libraryExpanded; }
    void setLibraryExpanded(const QStringList& value);
    [[nodiscard]] const QStringList& libraryCollapsed() const { return m_libraryCollapsed; }
    void setLibraryCollapsed(const QStringList& value);
    [[nodiscard]] bool libraryTiles() const { return m_libraryTiles; }
    void setLibraryTiles(bool value);
    [[nodiscard]] const QString& libraryMatch() const { return m_libraryMatch; }
    void setLibraryMatch(const QString& value);
    [[nodiscard]] bool libraryFindRequested() const { return m_libraryFindRequested; } // not saved
    void setLibraryFindRequested(bool value);
    [[nodiscard]] const std::optional<QString>& shortcutsTabRequested() const
    {
        return m_shortcutsTabRequested;
    }
    void setShortcutsTabRequested(const std::optional<QString>& value); // not saved
    [[nodiscard]] bool librarySortByName() const { return m_librarySortByName; }
    void setLibrarySortByName(bool value);
    [[nodiscard]] bool librarySortAscending() const { return m_librarySortAscending; }
    void setLibrarySortAscending(bool value);
    [[nodiscard]] bool librarySortByDate() const { return m_librarySortByDate; }
    void setLibrarySortByDate(bool value);

    // --- Raw values of other enumerations, kept as text and never checked here
    [[nodiscard]] const QString& pictureShare() const { return m_pictureShare; }
    void setPictureShare(const QString& value);
    [[nodiscard]] const QString& hangSide() const { return m_hangSide; }
    void setHangSide(const QString& value);
    [[nodiscard]] const QString& compactOrientation() const { return m_compactOrientation; }
    void setCompactOrientation(const QString& value);
    [[nodiscard]] const QString& opensWith() const { return m_opensWith; }
    void setOpensWith(const QString& value);
    [[nodiscard]] const QString& lastExport() const { return m_lastExport; }
    void setLastExport(const QString& value);

    // The Colors folder granted for colour lists. Storing a stale bookmark
    // stores its renewal instead (renewed once per store); the grant follows
    // the kept bookmark (none when absent or unresolvable); then saves.
    [[nodiscard]] const std::optional<QByteArray>& colorsFolderBookmark() const
    {
        return m_colorsFolderBookmark;
    }
    void setColorsFolderBookmark(const std::optional<QByteArray>& value);

    // --- Derived
    // Whether the interface is dark: the appearance, or for `system` the
    // desktop's preference (light when there is no application object).
    [[nodiscard]] bool isDarkAppearance() const;
    // The opaque colour translucent swatches are drawn over (always alpha 1).
    [[nodiscard]] TvColor backdropComposite() const;

    // Puts the colour-code options, window behaviour, profiles, hot key,
    // integrations, format and favourites back to their defaults, each through
    // its setter. Everything else is left as it is.
    void resetToDefaults();

    // --- The library listing
    // Repairs moved folders' paths and renews stale bookmarks, then lists the
    // library now. Invalidates every rescan still running.
    void refreshPalettes();
    // The same listing made in the background; published on the main thread
    // only if no newer refresh or rescan started meanwhile.
    void rescanPalettes();
    // Number of the latest refresh or rescan.
    [[nodiscard]] qint64 scanGeneration() const { return m_scanGeneration; }
    // How a rescan lists (tests replace it to control timing); runs off the main thread.
    using Lister = std::function<QList<PaletteStore::Entry>(
        const QList<PaletteLocation>&, const std::optional<QList<PaletteStore::Entry>>&)>;
    void setListerForTesting(Lister lister);

    // Writes the record now; nothing while restoring. Non-finite colour
    // components are written as finite numbers (not a number as 0, infinities
    // as ±1), so one bad colour never stops the record from being saved.
    void persist();
    [[nodiscard]] bool isRestoring() const { return m_restoring; }

    // --- Window-opening actions, empty until a workspace window installs them
    std::function<void()> openSettingsWindow;
    std::function<void()> openLibraryWindow;
    std::function<void()> openBenchWindow;
    std::function<void()> openContrastWindow;
    std::function<void(const QUuid&)> openPictureWindow;
    std::function<void(const QUuid&)> closePictureWindow;
    std::function<void()> openAboutWindow;
    std::function<void()> openShortcutsWindow;
    std::function<void()> openAcknowledgementsWindow;
    std::function<void()> openNewWindow;
    std::function<void(const QUuid&)> openMainWindow;

signals:
    void formatChanged();
    void formatFavouritesChanged();
    void formatOptionsChanged();
    void recentsChanged();
    void appearanceChanged();
    void typeSizeChanged();
    void swatchBackdropChanged();
    void backdropColourChanged();
    void editorPickerChanged();
    void editorSpaceChanged();
    void alwaysOnTopChanged();
    void collapseWhenInactiveChanged();
    void showsWatermarkChanged();
    void settingsTabChanged();
    void cmykProfileChanged();
    void rgbProfileChanged();
    void labIlluminantChanged();
    void enabledIntegrationsChanged();
    void hotKeyEnabledChanged();
    void hotKeyComboChanged();
    void hotKeyUnavailableChanged();
    void availablePalettesChanged();
    void paletteLocationsChanged();
    void includeSystemPalettesChanged();
    void rescanOnLaunchChanged();
    void paletteViewsChanged();
    void libraryExpandedChanged();
    void libraryCollapsedChanged();
    void libraryTilesChanged();
    void libraryMatchChanged();
    void libraryFindRequestedChanged();
    void shortcutsTabRequestedChanged();
    void librarySortByNameChanged();
    void librarySortAscendingChanged();
    void librarySortByDateChanged();
    void pictureShareChanged();
    void hangSideChanged();
    void compactOrientationChanged();
    void colorsFolderBookmarkChanged();
    void opensWithChanged();
    void lastExportChanged();
    void restoringChanged();
    // The value of backdropComposite() changed.
    void backdropCompositeChanged();
    // Colours are written another way: after each real change of the format,
    // its options, the RGB working space, the CMYK profile or the Lab white.
    void colourCodesChanged();
    // One pass of following the desktop's appearance: windows drop any fixed
    // appearance and redraw. Sent at once and 0.1 s after `system` is set.
    void systemAppearanceFollowed();
    // A rescan's listing arrived; `published` is false when it was overtaken.
    void rescanFinished(bool published);

private:
    friend struct Stored;

    void restore();
    // The listing that ends the restore, as StartListing says.
    void listAfterRestore();
    void apply(const Stored& stored);
    void keepUnreadable(const QString& record);
    void followSystemAppearance();
    void reconcileLocationPaths();
    void noteBackdrop();
    template <typename T, typename Signal> void setSaved(T& field, const T& value, Signal changed);
    template <typename T, typename Signal> void setTransient(T& field, const T& value, Signal changed);

    UserDefaults& m_defaults;
    ColorProfiles& m_profiles;

    ColorFormat m_format = ColorFormat::cssHex;
    QSet<ColorFormat> m_formatFavourites;
    FormatOptions m_formatOptions;
    QList<TvColor> m_recents;
    Appearance m_appearance = Appearance::system;
    TypeSize m_typeSize = TypeSize::regular;
    SwatchBackdrop m_swatchBackdrop = SwatchBackdrop::checkerboard;
    TvColor m_backdropColour{0.5, 0.5, 0.5, 1.0};
    EditorPicker m_editorPicker = EditorPicker::plane;
    EditorSpace m_editorSpace = EditorSpace::hsb;
    bool m_alwaysOnTop = false;
    bool m_collapseWhenInactive = false;
    bool m_showsWatermark = false;
    SettingsTab m_settingsTab = SettingsTab::general;
    QString m_cmykProfile = QStringLiteral("Device CMYK");
    QString m_rgbProfile = QStringLiteral("sRGB IEC61966-2.1");
    LabIlluminant m_labIlluminant = LabIlluminant::d50;
    QSet<QString> m_enabledIntegrations;
    bool m_hotKeyEnabled = true;
    HotKeyCombo m_hotKeyCombo = HotKeyCombo::optionCommandP;
    bool m_hotKeyUnavailable = false;
    QList<PaletteStore::Entry> m_availablePalettes;
    QList<PaletteLocation> m_paletteLocations;
    bool m_includeSystemPalettes = true;
    bool m_rescanOnLaunch = true;
    QMap<QString, QString> m_paletteViews;
    QStringList m_libraryExpanded;
    QStringList m_libraryCollapsed;
    bool m_libraryTiles = false;
    QString m_libraryMatch = QStringLiteral("close");
    bool m_libraryFindRequested = false;
    std::optional<QString> m_shortcutsTabRequested;
    bool m_librarySortByName = true;
    bool m_librarySortAscending = true;
    bool m_librarySortByDate = false;
    QString m_pictureShare = QStringLiteral("half");
    QString m_hangSide = QStringLiteral("right");
    QString m_compactOrientation = QStringLiteral("horizontal");
    std::optional<QByteArray> m_colorsFolderBookmark;
    QString m_opensWith = QStringLiteral("resume");
    QString m_lastExport = QStringLiteral("ase");

    qint64 m_scanGeneration = 0;
    quint64 m_listingSets = 0; // every set of availablePalettes
    StartListing m_startListing = StartListing::now;
    bool m_listingWaits = false; // held, and the restore has asked for it
    // A background listing not yet arrived and what it lists: a rescan and
    // the start's listing with the same folders and colour lists, started
    // one after the other at launch, share one listing.
    struct Pending {
        qint64 generation = -1;
        bool rescan = false;
        QList<PaletteLocation> locations;
        bool system = false;
        QStringList attached;
        QSet<QString> trashed;
        friend bool operator==(const Pending&, const Pending&) = default;
    };
    // What a listing started now would list (generation and kind aside).
    [[nodiscard]] Pending pendingNow() const;
    // The one in flight lists just that, and nothing newer has started.
    [[nodiscard]] bool listsTheSame(const Pending& now) const;
    Pending m_pending;
    qint64 m_rescanJoined = -1; // the start's listing a rescan waits on
    bool m_restoring = false;
    bool m_reconciling = false;
    bool m_unreadableLogged = false;
    TvColor m_lastBackdrop;
    Lister m_lister;
};
