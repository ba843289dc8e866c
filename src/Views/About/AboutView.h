#pragma once

#include "Views/Kit/Images/SvgImage.h"

#include <QWidget>

#include <optional>

class CloseDot;
class PrefButton;

// The application's mark in an 84 pt square: mark.svg drawn as a template in
// the theme's seal colour, scaled to fit; without the picture, the 64 pt seal.
class BrushMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 84;
    static constexpr double sealSize = 64;

    explicit BrushMark(QWidget* parent = nullptr);
    // With a given picture (none: the seal), for tests.
    BrushMark(std::optional<SvgImage> picture, QWidget* parent);

    // mark.svg among the resources, read once per process.
    static const std::optional<SvgImage>& brush();
    [[nodiscard]] bool showsSeal() const { return !m_picture; }
    [[nodiscard]] QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SvgImage> m_picture;
};

// The About window's content: the mark, the name in two scripts, the
// description, the version, the lineage, the permissions line, the credits
// and the way to the acknowledgements. 380 pt wide, as tall as its content.
class AboutView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 380;
    static constexpr int textWidth = 300;

    explicit AboutView(QWidget* parent = nullptr);

    // "Version 2.1 (57)"; a missing or empty short version reads 1.0, a
    // missing or empty build is left out.
    static QString versionLine(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
    // From the build's own numbers.
    static QString versionLine();
    static QStringList lineage();
    static QString credits();

    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] PrefButton* acknowledgementsButton() const { return m_acknowledgements; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CloseDot* m_close = nullptr;
    PrefButton* m_acknowledgements = nullptr;
};
