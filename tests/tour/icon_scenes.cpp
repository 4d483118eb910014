/*
 * Paints one sheet of the shipped icons, so that they can be compared by eye at two scales and on
 * two backgrounds. The sections are read from the Qt resources once, when the widget is made. Each
 * repaint walks them from top to bottom, with y as the running position that a section takes and
 * returns moved on. Columns are worked out from the current width, so a resize reflows the sheet.
 */
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "scenes.h"

namespace tour {
namespace {

using icons::SvgGenImage;
using icons::SvgOptions;
using styles::DesignStorage;

struct Section {
    QString folder;  // "assets/ovt/x16x16"
    std::vector<SvgGenImage> images;
    int box;
};

// Every image that ships, read from the resources, so that no file escapes
// the sheet.
std::vector<Section> shippedImages() {
    const struct {
        const char* folder;
        int box;
    } folders[] = {
        {"assets/ovt/logos", 24},  {"assets/ovt/x8x8", 8},      {"assets/ovt/x16x16", 16}, {"assets/ovt/x24x24", 24},
        {"assets/ovt/x32x32", 32}, {"assets/ovt/variable", 24}, {"assets/extra", 24},
    };
    std::vector<Section> sections;
    for (const auto& [folder, box] : folders) {
        Section section{QLatin1String(folder), {}, box};
        // The :/ prefix reaches into the compiled-in resources, while the stored path goes without
        // it. entryList gives bare file names, so the folder is put back in front; a missing or
        // empty folder yields a section with a heading and no images.
        for (const QString& name : QDir(QStringLiteral(":/") + section.folder).entryList(QDir::Files)) {
            section.images.emplace_back(section.folder + QLatin1Char('/') + name);
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

// Each image as its file name, then drawn untinted, purple and white on the
// dark slate, at 1x and then at 2x shown pixel for pixel (twice as large),
// in as many columns as fit; under the keypad's images, the same keys as
// text in the brand font.
class IconSheet : public QWidget {
public:
    IconSheet() : sections_(shippedImages()) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        int y = margin;
        for (const Section& section : sections_) {
            y = paintSection(painter, section, y);
            if (section.folder.endsWith(QLatin1String("variable"))) y = paintKeypadBesideText(painter, y);
        }
    }

private:
    static constexpr int margin = 12;
    static constexpr int captionWidth = 180;
    static constexpr int gap = 6;

    int paintSection(QPainter& painter, const Section& section, int y) const {
        painter.setFont(DesignStorage::textStyles().medium12());
        painter.setPen(DesignStorage::colors().grey());
        painter.drawText(QRect(margin, y, width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                         section.folder + QStringLiteral("/  (%1 px)").arg(section.box));
        y += 20;
        // Adds up the name, three cells at 1x, three at 2x and the space between the two groups.
        // For a 16 px box that is 180 + 66 + 114 + 12 = 372, so a sheet 1200 px wide gets (1200 -
        // 24) / 372 = 3 columns. The lower limit of one column keeps a narrow sheet from causing a
        // division by zero below.
        const int entryWidth = captionWidth + 3 * (section.box + gap) + 3 * (2 * section.box + gap) + 2 * gap;
        const int columns = std::max(1, (width() - 2 * margin) / entryWidth);
        const int rowHeight = std::max(2 * section.box, 16) + gap;
        for (std::size_t index = 0; index < section.images.size(); ++index) {
            const QPoint at(margin + int(index % columns) * entryWidth, y + int(index / columns) * rowHeight);
            paintEntry(painter, section.images[index], section.box, at);
        }
        // Rounds the row count up: 10 images in 3 columns take (10 + 2) / 3 = 4 rows, and no
        // images take none.
        return y + int((section.images.size() + columns - 1) / columns) * rowHeight + gap;
    }

    static void paintEntry(QPainter& painter, const SvgGenImage& image, int box, QPoint at) {
        const styles::BaseColors& colors = DesignStorage::colors();
        painter.setFont(DesignStorage::textStyles().regular12());
        painter.setPen(colors.nearBlack());
        painter.drawText(QRect(at, QSize(captionWidth, 2 * box)), Qt::AlignLeft | Qt::AlignVCenter,
                         QFileInfo(image.path()).fileName());
        int x = at.x() + captionWidth;
        for (const int ratio : {1, 2}) {
            const int side = box * ratio;
            // Centres the cell in the entry's height of 2 * box: a 16 px icon starts 8 px down at
            // 1x and right at the top at 2x.
            const int top = at.y() + (2 * box - side) / 2;
            for (const auto& [tint, background] : {std::pair<std::optional<QColor>, QColor>{std::nullopt, Qt::white},
                                                   {colors.purple(), Qt::white},
                                                   {QColor(Qt::white), colors.darkSlate()}}) {
                const QRect cell(x, top, side, side);
                painter.fillRect(cell, background);
                QPixmap drawn = image.pixmap(SvgOptions{.color = tint, .width = box, .height = box}, ratio);
                // Left at a ratio of 2, the pixmap would be drawn back at box size; with 1, a 16
                // px icon fills its 32 px cell.
                drawn.setDevicePixelRatio(1);
                painter.drawPixmap(cell.topLeft(), drawn);
                x += side + gap;
            }
            x += 2 * gap;
        }
    }

    int paintKeypadBesideText(QPainter& painter, int y) const {
        const icons::variable& keypad = icons::IconStorage::vardim();
        const SvgGenImage keys[] = {keypad.n1(), keypad.n2(),   keypad.n3(), keypad.n4(),
                                    keypad.n5(), keypad.n6(),   keypad.n7(), keypad.n8(),
                                    keypad.n9(), keypad.star(), keypad.n0(), keypad.lattice()};
        int x = margin + captionWidth;
        painter.setFont(DesignStorage::textStyles().regular12());
        painter.setPen(DesignStorage::colors().nearBlack());
        painter.drawText(QRect(margin, y, captionWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("keypad | text 19 px"));
        for (const SvgGenImage& key : keys) {
            painter.drawPixmap(x, y, key.pixmap());
            // Twelve keys at steps of 28 px move x from 192 to 528, and the text begins 16 px
            // further on.
            x += 28;
        }
        // Inter Regular at the size whose cap height is the keys' digit height.
        QFont text = DesignStorage::textStyles().regular14();
        text.setPixelSize(19);
        text.setLetterSpacing(QFont::AbsoluteSpacing, 14);
        painter.setFont(text);
        // The rectangle is 32 px high and starts 4 px above the icons, so its middle lies at y +
        // 12, level with the middle of the 24 px row.
        painter.drawText(QRect(x + 16, y - 4, width(), 32), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("123456789*0#"));
        return y + 24 + 2 * gap;
    }

    std::vector<Section> sections_;
};

}  // namespace

QWidget* iconsSheet(ScreenFixture&) { return new IconSheet; }

}  // namespace tour
