/*
 * Builds the file-transfer windows from the chats' host adapter, giving it a start callback that
 * creates windows of the fileTransfer type and adding a frame and a title rule asked at the time
 * of use.
 */
#include "app/hub/main_window_file_transfers.h"

#include "app/features/file_transfer/state/child_file_transfer_windows.h"
#include "app/hub/main_window_chats.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "platform/multiwindow/window_host.h"

namespace corvala {

std::shared_ptr<FileTransferWindows> mainWindowFileTransferWindows(platform::state::Ref& ref, AppInstance& instance) {
    // This lambda is the coroutine itself, and its capture lives in the closure, not in the
    // coroutine's frame. HostChatWindows keeps the closure in start_, so that object must live
    // until the task completes.
    auto start = [&instance](std::string targetJson) -> QCoro::Task<int> {
        const WindowController controller =
            co_await instance.createNewInstance(std::move(targetJson), WindowType::fileTransfer);
        co_return controller.windowId;
    };
    return childFileTransferWindows(
        hostChatWindows(instance.windowHost(), std::move(start)),
        {.frame =
             [&instance] {
                 const WindowSize size = instance.newWindowDimensions(WindowType::fileTransfer);
                 return platform::multiwindow::WindowFrame{.width = size.width, .height = size.height};
             },
         .title = [&ref](const std::string& fileName) {
             return ref.read(textsProvider).transferOfFilename(QString::fromStdString(fileName));
         }});
}

}  // namespace corvala
