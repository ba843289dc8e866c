#pragma once

#include "Model/BenchColumn.h"
#include "Model/Contrast.h"
#include "Model/LabIlluminant.h"

#include <QWidget>

class Bench;

// The strip between two neighbouring columns that no well joins: how far
// apart they are in hue, lightness and colour (ΔH, ΔL, ΔE), their WCAG
// ratio and grade as a chip that sends the pair to Contrast (left as text,
// right as ground), and a chip that opens a well mixing them.
class BenchGutter : public QWidget {
    Q_OBJECT
public:
    BenchGutter(Bench& bench, const BenchColumn& a, const BenchColumn& b, QWidget* parent = nullptr);

    void setPair(const BenchColumn& a, const BenchColumn& b);
    [[nodiscard]] const BenchColumn& left() const { return m_a; }
    [[nodiscard]] const BenchColumn& right() const { return m_b; }
    void setShowsGlyph(bool shows);

    struct Delta {
        QString h;
        QString l;
        QString e;
        friend bool operator==(const Delta&, const Delta&) = default;
    };
    [[nodiscard]] static Delta delta(const TvColor& a, const TvColor& b, LabIlluminant illuminant);
    [[nodiscard]] Delta delta() const;
    // The ratio truncated: two decimals below 10, one from 10.
    [[nodiscard]] static QString ratioText(double ratio);
    [[nodiscard]] static Contrast::Grade grade(double ratio);
    [[nodiscard]] static QString contrastHelp(double ratio);
    [[nodiscard]] double ratio() const;
    // Holds both colours on the Contrast board as text and ground and opens Contrast.
    static void sendToContrast(const TvColor& text, const TvColor& ground);

    // Where the chips lie.
    [[nodiscard]] QRectF contrastChip() const;
    [[nodiscard]] QRectF mixChip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void sendPair();
    void mix();

    Bench& m_bench;
    BenchColumn m_a;
    BenchColumn m_b;
    bool m_showsGlyph = true;
    bool m_chipHovering = false;
};
