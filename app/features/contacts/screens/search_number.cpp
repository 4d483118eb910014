#include "app/features/contacts/screens/search_number.h"

#include <QAction>

#include "app/features/contacts/state/search_query.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/state/bind.h"

namespace corvala {

SearchNumber::SearchNumber(platform::state::Scope& scope, QWidget* parent)
    : components::TextDropField("drop search: error reading value ", parent, Frame::outline), scope_(scope),
      clear_(addAction(icons::IconStorage::x16().cross().icon({.height = 16}), QLineEdit::LeadingPosition)) {
    setObjectName(QStringLiteral("contactSearch"));
    addAction(icons::IconStorage::x16().search().icon({.color = styles::DesignStorage::colors().nearBlack(), .height = 16}),
              QLineEdit::TrailingPosition);
    setText(QString::fromStdString(scope_.read(searchQueryProvider)));
    clear_->setVisible(!text().isEmpty());
    connect(clear_, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &components::TextDropField::dropped, this, &QLineEdit::setText);
    connect(this, &QLineEdit::textChanged, this, &SearchNumber::textEdited);
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        setPlaceholderText(ref.watch(textsProvider).numberSearch());
    });
}

void SearchNumber::textEdited(const QString& text) {
    clear_->setVisible(!text.isEmpty());
    scope_.set(searchQueryProvider, text.toStdString());
}

}  // namespace corvala

#include "moc_search_number.cpp"
