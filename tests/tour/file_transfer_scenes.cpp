/*
 * Opens the file transfer page at four points: an offer, a transfer under way, a finished one and
 * a failure. They share one target file and differ only in the role and the status passed in, so
 * each state is handed to the page ready-made.
 */
#include "app/features/file_transfer/screens/file_transfer_page.h"
#include "app/session/instance/instance_handles.h"
#include "scene_parts.h"
#include "scenes.h"

namespace tour {

using namespace corvala;

namespace {

QWidget* transferPage(ScreenFixture& fixture, FileTransferType role, const FileTransferStatus& status) {
    const FileTarget target{.toId = "102",
                            .file = {.name = "Quarterly report for the regional sales department, final version (2).pdf",
                                     .size = 2'457'600},
                            .transferType = role,
                            .md5 = "0123456789abcdef"};
    return new FileTransferPage(target, "Ann Lee", status, fixture.scope().read(textsProvider), silentMainWindow());
}

}  // namespace

QWidget* fileTransferOffer(ScreenFixture& fixture) { return transferPage(fixture, FileTransferType::recieve, {}); }

QWidget* fileTransferProgress(ScreenFixture& fixture) {
    // The numbers agree with the size in transferPage: 1,536,000 of 2,457,600 bytes is 62.5 %. If
    // that size changes, these and the byte count of the finished scene must change with it.
    return transferPage(fixture, FileTransferType::recieve,
                        {.percents = 62.5, .currentBytes = 1'536'000, .transferState = FileTransferState::transferring});
}

QWidget* fileTransferDone(ScreenFixture& fixture) {
    return transferPage(fixture, FileTransferType::recieve,
                        {.percents = 100, .currentBytes = 2'457'600, .transferState = FileTransferState::transferred});
}

QWidget* fileTransferError(ScreenFixture& fixture) {
    return transferPage(fixture, FileTransferType::send,
                        {.fileTransferError = fixture.scope().read(textsProvider).fileRelayUnavailable().toStdString(),
                         .transferState = FileTransferState::error});
}

}  // namespace tour
