/*
 * Builds the chat page: one centred label with the contact's display name in the current
 * language's wording.
 */
#include "app/startup/chat_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/l10n/corvala_localizations.h"

namespace corvala {

ChatPage::ChatPage(std::string chatId, Contact contact, QWidget* parent)
    : QWidget(parent), chatId_(std::move(chatId)), contact_(std::move(contact)) {
    auto* title = new QLabel(
        l10n::CorvalaLocalizations::current().chatWithName(QString::fromStdString(contact_.displayName)), this);
    // QLabel's default guesses the format and could render a name that contains HTML tags.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
}

}  // namespace corvala
