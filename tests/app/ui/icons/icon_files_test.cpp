/*
 * Keeps four views of the icons in step: the accessors in code, the files in the Qt resources, the
 * images in the source tree and the table the generator reads. The first test goes from the
 * accessors to the resources, checking that each image loads, has the right viewBox and draws
 * something. The second runs the generator into a scratch folder and compares its list and its
 * files with the source tree. Files are compared as sets of paths, so a missing one and a surplus
 * one both fail.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/ui/icons/icon_storage.h"

namespace icons {
namespace {

// The macro has to expand to a string literal, because QStringLiteral works on nothing else.
const QDir sourceRoot(QStringLiteral(CORVALA_SOURCE_DIR));

// Takes the accessors as pointers to const member functions without arguments and calls each on
// the given set. The images come back in the order of the list.
template <typename Set>
std::vector<SvgGenImage> imagesOf(const Set& set, std::initializer_list<SvgGenImage (Set::*)() const> accessors) {
    std::vector<SvgGenImage> images;
    for (const auto accessor : accessors) images.push_back((set.*accessor)());
    return images;
}

// One folder of images: what reaches them and the side of their viewBox.
struct Folder {
    // filesIn() puts this in front of each file name, so it must be spelt exactly as
    // resourcePath() begins, with no slash at the end.
    QString resources;
    std::vector<SvgGenImage> images;
    int box;
};

// The lists are written by hand. An image added to one of these folders needs its accessor, or its
// name under extra, added here too, or the comparison with the folder's files fails.
std::vector<Folder> everyFolder() {
    IconStorage::setDesign();
    const auto extra = [](const char* name) {
        // These images are reached by path and not through an IconStorage set: "copy" becomes
        // assets/extra/copy.svg.
        return SvgGenImage(QStringLiteral("assets/extra/%1.svg").arg(QLatin1String(name)));
    };
    using X16 = x16x16;
    const std::initializer_list<SvgGenImage (X16::*)() const> x16 = {&X16::arrow_left,
                                                                     &X16::audio,
                                                                     &X16::audio_off,
                                                                     &X16::call_pause,
                                                                     &X16::call_pause_rounded,
                                                                     &X16::call_recording,
                                                                     &X16::call_transfer,
                                                                     &X16::chat,
                                                                     &X16::clock,
                                                                     &X16::cross,
                                                                     &X16::delete_,
                                                                     &X16::exit,
                                                                     &X16::eye_closed,
                                                                     &X16::eye_opened,
                                                                     &X16::favs,
                                                                     &X16::folder_choose,
                                                                     &X16::history_conference,
                                                                     &X16::history_group_incoming,
                                                                     &X16::history_incoming,
                                                                     &X16::history_outgoing,
                                                                     &X16::keyboard_off,
                                                                     &X16::keyboard_on,
                                                                     &X16::main_menu_call_history,
                                                                     &X16::main_menu_user,
                                                                     &X16::main_menu_user_group,
                                                                     &X16::menu_secondary,
                                                                     &X16::message,
                                                                     &X16::message_attention,
                                                                     &X16::message_info,
                                                                     &X16::micro,
                                                                     &X16::micro_off,
                                                                     &X16::minus,
                                                                     &X16::notifications,
                                                                     &X16::number_home,
                                                                     &X16::number_mobile,
                                                                     &X16::number_office,
                                                                     &X16::number_pin,
                                                                     &X16::number_unknown,
                                                                     &X16::ok,
                                                                     &X16::operator_headphones,
                                                                     &X16::pencil,
                                                                     &X16::plus,
                                                                     &X16::reload,
                                                                     &X16::report,
                                                                     &X16::reregister,
                                                                     &X16::search,
                                                                     &X16::settings,
                                                                     &X16::sort,
                                                                     &X16::status_away,
                                                                     &X16::status_op_aftercall,
                                                                     &X16::status_op_alerting,
                                                                     &X16::status_op_break,
                                                                     &X16::status_op_connected,
                                                                     &X16::status_talking,
                                                                     &X16::tick_right,
                                                                     &X16::voicemail};
    return {
        {":/assets/ovt/logos", imagesOf(IconStorage::appLogos(), {&logos::master_logo}), 24},
        {":/assets/ovt/x8x8", imagesOf(IconStorage::x8(), {&x8x8::tickDown, &x8x8::tickUp}), 8},
        {":/assets/ovt/x16x16", imagesOf(IconStorage::x16(), x16), 16},
        {":/assets/ovt/x24x24", imagesOf(IconStorage::x24(), {&x24x24::hamburger}), 24},
        {":/assets/ovt/x32x32",
         imagesOf(IconStorage::x32(),
                  {&x32x32::pause, &x32x32::play, &x32x32::r_operator, &x32x32::r_user, &x32x32::r_user_group}),
         32},
        {":/assets/ovt/variable",
         imagesOf(IconStorage::vardim(),
                  {&variable::n0, &variable::n1, &variable::n2, &variable::n3, &variable::n4, &variable::n5,
                   &variable::n6, &variable::n7, &variable::n8, &variable::n9, &variable::star, &variable::lattice,
                   &variable::call, &variable::hangup, &variable::left_panel_closed, &variable::left_panel_opened}),
         24},
        {":/assets/extra", {extra("check"), extra("chevron"), extra("copy"), extra("do_not_disturb"), extra("paste")}, 24},
    };
}

bool drawsSomethingAt16(const SvgGenImage& image) {
    // Every image is drawn at height 16, whatever its viewBox. Only alpha is looked at, so the
    // colour of the drawing plays no part; one pixel that is not fully transparent is enough.
    const QImage drawn = image.pixmap({.height = 16}).toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y).alpha() > 0) return true;
        }
    }
    return false;
}

// Sorted, one per line: readable when two sets differ.
std::string listed(const QSet<QString>& files) {
    // A QSet has no fixed order, so without sorting two equal sets could give different strings
    // and fail the comparison.
    QStringList sorted(files.begin(), files.end());
    sorted.sort();
    return sorted.join(QLatin1Char('\n')).toStdString();
}

// Lists the folder itself without going into subfolders. entryList() returns bare names, so the
// folder is put back in front; a folder that does not exist gives an empty set.
QSet<QString> filesIn(const QString& folder) {
    QSet<QString> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) files.insert(folder + QLatin1Char('/') + name);
    return files;
}

TEST(IconFiles, EveryImageIsInTheResourcesASquareOfItsSetsSizeAndDrawsAndNoOtherFileShips) {
    for (const auto& [resources, images, box] : everyFolder()) {
        SCOPED_TRACE(qPrintable(resources));
        QSet<QString> reached;
        for (const SvgGenImage& image : images) {
            SCOPED_TRACE(qPrintable(image.path()));
            reached.insert(image.resourcePath());
            const QSvgRenderer renderer(image.resourcePath());
            // An image that does not load ends the whole test here, since its viewBox and drawing
            // would mean nothing. The checks after it only record a failure and go on.
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, box, box)) << renderer.viewBoxF().width() << " wide";
            EXPECT_TRUE(drawsSomethingAt16(image));
        }
        // A set keeps equal paths once, so two accessors that return the same file make it smaller
        // than the list. With 5 images and one repeated, it would hold 4.
        EXPECT_EQ(reached.size(), qsizetype(images.size()));
        // This finds the files that ship in the folder though no accessor listed above reaches
        // them.
        EXPECT_EQ(listed(filesIn(resources)), listed(reached));
    }
}

// A file that cannot be opened reads as empty, so a missing committed image shows up below as a
// difference from the generated one.
std::string contentOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll().toStdString() : std::string();
}

// The committed images of the set folders and assets/extra, by asset path.
QSet<QString> committedImages() {
    // Read from the source tree on disk, not from the resources. The paths are relative, such as
    // assets/extra/copy.svg, the same form the generator prints and relativeFilePath() gives.
    QSet<QString> images;
    // These are the same seven folders as in everyFolder(); a new one has to be added in both
    // places.
    for (const char* folder : {"assets/ovt/logos", "assets/ovt/x8x8", "assets/ovt/x16x16", "assets/ovt/x24x24",
                               "assets/ovt/x32x32", "assets/ovt/variable", "assets/extra"}) {
        for (const QString& name : QDir(sourceRoot.filePath(QLatin1String(folder))).entryList(QDir::Files)) {
            images.insert(QLatin1String(folder) + QLatin1Char('/') + name);
        }
    }
    return images;
}

TEST(IconFiles, TheTableListsTheCommittedImagesAndEachOneNotDrawnByHandIsWhatTheGeneratorWritesNow) {
    // The generator gets this folder as its output, so the committed images stay as they are to be
    // compared. It is removed with its contents when the test ends.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess generator;
    generator.start(QStringLiteral(CORVALA_ICON_GLYPHS),
                    {sourceRoot.filePath(QStringLiteral("scripts/icons/icons.tsv")), scratch.path()});
    // This is also false when the program could not be started, so the exit code is looked at only
    // once the generator has run to its end.
    ASSERT_TRUE(generator.waitForFinished(60'000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    // The output holds one asset path per line; skipping empty parts drops the piece after the
    // last line break.
    const QStringList table =
        QString::fromUtf8(generator.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QSet<QString> committed = committedImages();
    // The table must name the hand-drawn images as well, as nothing is taken out of the committed
    // set here.
    EXPECT_EQ(listed(QSet<QString>(table.begin(), table.end())), listed(committed));
    QSet<QString> written;
    // The images lie in nested folders below the scratch path, so the search has to go into
    // subdirectories.
    for (QDirIterator it(scratch.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = QDir(scratch.path()).relativeFilePath(it.next());
        SCOPED_TRACE(qPrintable(path));
        // The comparison is byte for byte: a changed table or generator fails here until the
        // committed images are written anew.
        EXPECT_EQ(contentOf(QDir(scratch.path()).filePath(path)), contentOf(sourceRoot.filePath(path)));
        written.insert(path);
    }
    // The table lists these three, but the generator must not write them. An image that becomes
    // hand-drawn has to be added here.
    const QSet<QString> drawnByHand = {QStringLiteral("assets/ovt/logos/master_logo.svg"),
                                       QStringLiteral("assets/ovt/variable/left_panel_closed.svg"),
                                       QStringLiteral("assets/ovt/variable/left_panel_opened.svg")};
    // This works in both directions: it fails if the generator writes a hand-drawn image and if it
    // leaves out any other. The loop above could not notice the second, as it visits only files
    // that were written.
    EXPECT_EQ(listed(written), listed(committed - drawnByHand));
}

}  // namespace
}  // namespace icons
