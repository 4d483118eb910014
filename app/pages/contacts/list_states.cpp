/*
 * Makes the views a contact list shows around its rows: a spinner, an error note with a reload
 * button and a search result count, plus a holder that swaps one such content for the next. The
 * view makers return widgets without a parent, so the caller has to place or delete them.
 * SwappedContent takes over what it is given through its layout.
 */
#include "app/pages/contacts/list_states.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/components/buttons.h"
#include "app/components/messages.h"
#include "app/components/spinlib.h"
#include "app/instance/instance_handles.h"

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
    // This stretch and the equal one at the end keep the note and button in the middle of the
    // height.
    column->addStretch(1);
    column->addWidget(new components::StaticTextMessage(components::StaticTextMessageType::error,
                                                        scope.read(textsProvider).errorDataLoading()),
                      0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* button = new components::ReloadButton(scope, std::move(reload));
    button->setObjectName(QStringLiteral("reload"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QLabel* searchResultsHeader(platform::state::Scope& scope, std::size_t count) {
    auto* header = new QLabel(scope.read(textsProvider).contactsSearchResultsCount(static_cast<qint64>(count)));
    header->setObjectName(QStringLiteral("searchResults"));
    // Keeps the label from reading any markup in the text.
    header->setTextFormat(Qt::PlainText);
    header->setAlignment(Qt::AlignCenter);
    header->setContentsMargins(0, 8, 0, 8);
    return header;
}

SwappedContent::SwappedContent(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

// The old content is deleted at once, which also takes it out of the layout. The new one must
// therefore not be the widget already shown.
void SwappedContent::show(QWidget* content) {
    delete content_;
    content_ = content;
    layout()->addWidget(content_);
    // Now rather than on the layout's later turn: a list makes its rows once shown.
    content_->show();
}

}  // namespace corvala
