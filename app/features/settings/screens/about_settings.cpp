/*
 * Builds a plain column of three labels and a button once, then leaves the wording to a watch
 * callback that fills them again when the texts change. Both the site link and the folder button
 * end in urlLauncherProvider, which is looked up at the moment of the click. The handlers keep a
 * reference to the scope, so it must outlive the page.
 */
#include "app/features/settings/screens/about_settings.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/features/settings/screens/desktop_ports.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/package_info.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {
namespace {

QLabel* textLabel() {
    auto* label = styles::plainLabel();
    label->setWordWrap(true);
    label->setFont(styles::DesignStorage::textStyles().regular14());
    return label;
}

}  // namespace

AboutSettings::AboutSettings(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent),
      version_(textLabel()),
      notice_(textLabel()),
      site_(textLabel()),
      openFolder_(new QPushButton) {
    setObjectName(QStringLiteral("AboutSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(version_);
    column->addWidget(notice_);
    column->addWidget(site_);
    column->addSpacing(8);
    column->addWidget(openFolder_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Rich text turns the anchor set below into a link, and the interaction flags let it be
    // followed by mouse or keyboard.
    site_->setTextFormat(Qt::RichText);
    site_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    openFolder_->setCursor(Qt::PointingHandCursor);
    const AppInstance& instance = AppInstance::current();
    // Copied into the callback below, which runs again long after this constructor has returned.
    const QString version = QString::fromStdString(PackageInfo::ofThisBuild().version);
    platform::state::watch(this, scope, [this, version](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        version_->setText(texts.aboutSettingsVersion(version));
        notice_->setText(texts.aboutSettingsDeveloper());
        // Escaped because the address goes into markup twice, as the target and as the visible
        // text; an "&" in it becomes "&amp;".
        const QString site = texts.aboutSettingsSiteURL().toHtmlEscaped();
        // One arg call with both values substitutes in a single pass, so a "%20" within the
        // address is not mistaken for a placeholder.
        site_->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%1</a>")
                           .arg(site, styles::DesignStorage::colors().purple().name()));
        openFolder_->setText(texts.settingsAboutopenFolderWithLogs());
    });
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(instance.appStorage().appData.string()));
    connect(openFolder_, &QPushButton::clicked, this,
            [&scope, folder] { scope.read(urlLauncherProvider)->open(folder); });
    // The label does not open links by itself, as setOpenExternalLinks is left off; it only
    // reports the address here. Strict parsing makes a malformed address an invalid QUrl instead
    // of a corrected one.
    connect(site_, &QLabel::linkActivated, this, [&scope](const QString& address) {
        scope.read(urlLauncherProvider)->open(QUrl(address, QUrl::StrictMode));
    });
}

}  // namespace corvala::settings_pages

#include "moc_about_settings.cpp"
