#include "app/features/contacts/screens/list_states.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/session/instance/instance_handles.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/messages.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {

QWidget* listLoadingView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->addWidget(new components::CircularProgress, 0, Qt::AlignCenter);
    return view;
}

QWidget* listErrorView(platform::state::Scope& scope, std::function<void()> reload) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    column->addWidget(new components::StaticTextMessage(components::StaticTextMessageType::error,
                                                        scope.read(textsProvider).errorDataLoading()),
                      0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* button = new components::ReloadButton(QString(), std::move(reload));
    platform::state::watch(button, scope, [button](platform::state::Ref& ref) {
        button->setText(ref.watch(textsProvider).buttonReload());
    });
    button->setObjectName(QStringLiteral("reload"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QLabel* searchResultsHeader(platform::state::Scope& scope, std::size_t count) {
    auto* header = styles::plainLabel(searchResultsText(scope, count));
    header->setObjectName(QStringLiteral("searchResults"));
    header->setAlignment(Qt::AlignCenter);
    header->setContentsMargins(0, 8, 0, 8);
    return header;
}

QString searchResultsText(platform::state::Scope& scope, std::size_t count) {
    return scope.read(textsProvider).contactsSearchResultsCount(static_cast<qint64>(count));
}

SwappedContent::SwappedContent(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void SwappedContent::show(QWidget* content) {
    delete content_;
    content_ = content;
    layout()->addWidget(content_);
    // Now rather than on the layout's later turn: a list makes its rows once shown.
    content_->show();
}

void SwappedContent::clear() {
    delete content_;
    content_ = nullptr;
}

}  // namespace corvala

#include "moc_list_states.cpp"
