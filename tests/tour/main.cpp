// corvala_screen_tour [--check] <out>: renders every scene of the tour in
// English and Russian and writes <out>/<lang>/<scene>.png, printing each
// file's path; menus open over a scene's window are in its picture. With
// --check it runs the layout check (layout_check.h) over each scene's window
// and reads each file back, and fails on any finding, or unless the picture
// has its scene's size and is not one flat colour. scripts/screen-tour runs
// it on its own X server.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "layout_check.h"
#include "scenes.h"

namespace {

void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the window shows, with the menus and other popups open over it.
QPixmap picture(QWidget& window) {
    QPixmap shown = window.grab();
    QPainter painter(&shown);
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup->windowType() != Qt::Popup || !popup->isVisible()) continue;
        painter.drawPixmap(popup->pos() - window.mapToGlobal(QPoint()), popup->grab());
    }
    return shown;
}

// Why the picture fails the check, or nothing.
QString flaw(const QString& file, QSize size) {
    const QImage image(file);
    if (image.isNull()) return QStringLiteral("cannot be read");
    if (image.size() != size) {
        return QStringLiteral("is %1x%2, not %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(size.width())
            .arg(size.height());
    }
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) return {};
        }
    }
    return QStringLiteral("is one flat colour");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: corvala_screen_tour [--check] <out>\n");
        return 2;
    }
    const QDir out(arguments.front());
    int failures = 0;
    for (const char* lang : {"en", "ru"}) {
        out.mkpath(QLatin1String(lang));
        for (const tour::Scene& scene : tour::scenes()) {
            const QString file =
                out.filePath(QStringLiteral("%1/%2.png").arg(QLatin1String(lang), QLatin1String(scene.name)));
            bool saved = false;
            QStringList findings;
            {
                tour::ScreenFixture fixture(scene.who, lang,
                                            scene.overrides ? scene.overrides() : std::vector<platform::state::Override>{});
                std::unique_ptr<QWidget> sheet;
                QWidget& window = scene.sheet
                                      ? *(sheet = test_support::mountSheetInWindow(scene.build(fixture), scene.size))
                                      : fixture.mount(scene.build(fixture), scene.size);
                settle();
                saved = picture(window).save(file);
                if (check) findings = tour::layoutFindings(window);
            }
            for (const QString& finding : findings) std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(finding));
            failures += static_cast<int>(findings.size());
            const QString problem =
                saved ? (check ? flaw(file, scene.size) : QString()) : QStringLiteral("was not written");
            if (problem.isEmpty()) {
                std::printf("%s\n", qPrintable(file));
            } else {
                std::fprintf(stderr, "%s %s\n", qPrintable(file), qPrintable(problem));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
