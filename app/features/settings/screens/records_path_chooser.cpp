/*
 * Shows the stored records path in a read-only field and lets a folder picker replace it. A click
 * goes through press(), which locks the row, waits one turn of the event loop and opens the
 * picker; the picker's callback writes the setting and unlocks the row. The new path is not put
 * into the field by that callback: it comes back through the watch on the setting.
 */
#include "app/features/settings/screens/records_path_chooser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "app/features/settings/screens/desktop_ports.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/setting_values.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/text_field.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {

RecordsPathChooser::RecordsPathChooser(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), field_(new styles::TextField), choose_(new QToolButton) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_, 1);
    row->addWidget(choose_, 0, Qt::AlignBottom);
    field_->lineEdit().setReadOnly(true);
    choose_->setIcon(icons::IconStorage::x16().folder_choose().icon());
    choose_->setAutoRaise(true);
    choose_->setCursor(Qt::PointingHandCursor);
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        field_->setLabel(ref.watch(textsProvider).appSettingsRecordsPath());
        field_->lineEdit().setText(QString::fromStdString(ref.watch(settingProvider(setting::recordsPath))));
    });
    connect(choose_, &QToolButton::clicked, this, &RecordsPathChooser::press);
}

void RecordsPathChooser::press() {
    // busy_ stays true from the click to the picker's answer, so a second press in between opens
    // no second picker.
    if (busy_) return;
    setBusy(true);
    // After the frame that shows the row disabled.
    QTimer::singleShot(0, this, [this] {
        const QPointer<RecordsPathChooser> alive(this);
        auto settings = scope_.read(settingsProvider);
        scope_.read(folderPickerProvider)
            ->chooseFolder(*this, scope_.read(textsProvider).commonSettingsPleaseChooseDirectoryForRecords(),
                           [alive, settings](std::optional<QString> folder) {
                               // The callback has its own settings handle, so a folder chosen
                               // after this widget is gone is still written; only the unlocking
                               // needs the widget, hence the QPointer test.
                               if (folder && !folder->isEmpty()) settings->setRecordsPath(folder->toStdString());
                               if (alive) alive->setBusy(false);
                           });
    });
}

void RecordsPathChooser::setBusy(bool busy) {
    busy_ = busy;
    field_->setEnabled(!busy);
    choose_->setEnabled(!busy);
}

}  // namespace corvala::settings_pages

#include "moc_records_path_chooser.cpp"
