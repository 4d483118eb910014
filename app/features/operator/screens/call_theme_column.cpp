#include "app/features/operator/screens/call_theme_column.h"

#include <QCoroTask>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <vector>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/operator/screens/call_theme_panel_state.h"
#include "app/features/operator/screens/create_new_call_theme.h"
#include "app/features/operator/state/call_theme_notifier.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/searchable_dropdown.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;
using styles::DesignStorage;
using Themes = std::vector<nimbo::Calltheme>;

constexpr int progressDiameter = 30;
constexpr int buttonDiameter = 36;
constexpr int buttonGap = 10;
constexpr int pickerToButtons = 8;

QString textOf(const std::string& text) { return QString::fromStdString(text).trimmed(); }

components::ElidedLabel* lineOf(const QString& text, const QFont& font, const QColor& colour) {
    auto* line = new components::ElidedLabel(text);
    line->setFont(font);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    return line;
}

// Attaches the theme to the last distribution call; the saved flag on
// success, the error alert over `context` otherwise.
QCoro::Task<> attachTheme(state::Scope& scope, QPointer<CallThemePanelState> panel, QPointer<QWidget> context,
                          nimbo::Calltheme theme) {
    const AcdLatestInfo acd = scope.read(lastAcdGroupIdProvider);
    bool saved = false;
    if (theme.id) {
        try {
            auto notifier = scope.notifier(callThemeProvider(acd.acdGroupId));
            auto saving = notifier->callThemeSave(*theme.id, nimbo::ConnectionIdRequest{.connectionId = acd.sipCallId});
            co_await saving;
            saved = true;
        } catch (...) {
            // Worded by the alert below; the REST log has the details.
        }
    }
    if (saved) {
        if (panel) panel->markThemeSaved();
    } else if (context) {
        const auto texts = scope.read(textsProvider);
        components::simpleAlert(*context, scope.read(corvala::textsProvider), components::AlertKind::error, texts.errorDataLoading(),
                                texts.couldNotSaveThisCallTheme());
    }
}

QCoro::Task<> deleteTheme(state::Scope& scope, std::int64_t id) {
    auto notifier = scope.notifier(callThemeProvider(scope.read(lastAcdGroupIdProvider).acdGroupId));
    auto deleting = notifier->callThemeDelete(id);
    co_await deleting;
}

class ThemeColumnContent : public QWidget {
public:
    ThemeColumnContent(state::Scope& scope, CallThemePanelState& panel, QWidget* parent)
        : QWidget(parent), scope_(scope), panel_(panel), pages_(new QStackedLayout(this)),
          error_(styles::plainLabel()), picker_(new components::SearchableDropdown),
          create_(new components::CircleIconButton(icons::IconStorage::x16().plus(), DesignStorage::colors().nearWhite(),
                                                   buttonDiameter)),
          confirm_(new components::CircleIconButton(icons::IconStorage::x16().ok(), DesignStorage::colors().grey(),
                                                    buttonDiameter)) {
        auto* loading = new QWidget;
        auto* loadingLayout = new QVBoxLayout(loading);
        auto* progress = new components::CircularProgress(progressDiameter);
        progress->setObjectName(QStringLiteral("callThemesLoading"));
        loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
        pages_->addWidget(loading);

        error_->setObjectName(QStringLiteral("callThemesError"));
        error_->setAlignment(Qt::AlignCenter);
        error_->setWordWrap(true);
        error_->setFont(DesignStorage::textStyles().regular14());
        QPalette white = error_->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        error_->setPalette(white);
        pages_->addWidget(error_);

        picker_->setObjectName(QStringLiteral("callThemePicker"));
        create_->setObjectName(QStringLiteral("callThemeCreate"));
        create_->setImageColour(DesignStorage::colors().nearBlack());
        create_->setCursor(Qt::PointingHandCursor);
        confirm_->setObjectName(QStringLiteral("callThemeConfirm"));
        auto* data = new QWidget;
        auto* column = new QVBoxLayout(data);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(pickerToButtons);
        column->addStretch();
        column->addWidget(picker_);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(buttonGap);
        buttons->addStretch();
        buttons->addWidget(create_);
        buttons->addWidget(confirm_);
        column->addLayout(buttons);
        column->addStretch();
        pages_->addWidget(data);

        connect(picker_, &components::SearchableDropdown::chosen, this,
                [this](int index) { panel_.select(themes_.at(static_cast<std::size_t>(index))); });
        connect(picker_, &components::SearchableDropdown::searchTextChanged, this,
                [this](const QString& text) { panel_.setSearchText(text); });
        connect(confirm_, &QAbstractButton::clicked, this, [this] { confirm(); });
        connect(create_, &QAbstractButton::clicked, this, [this] { openCreateDialog(); });
        connect(&panel_, &CallThemePanelState::changed, this, [this] { refresh(); });

        state::watch(this, scope_, [this](state::Ref& ref) {
            texts_ = ref.watch(textsProvider);
            isSupervisor_ = ref.watch(userProvider).isSupervisor;
            show(ref.watch(callThemeProvider(ref.watch(lastAcdGroupIdProvider).acdGroupId)));
        });
    }

private:
    enum Page { loadingPage, errorPage, dataPage };

    void show(const state::AsyncValue<Themes>& list) {
        // A reload keeps the list it replaces on screen.
        if (list.hasError()) {
            pages_->setCurrentIndex(errorPage);
        } else if (!list.hasValue()) {
            pages_->setCurrentIndex(loadingPage);
        } else {
            themes_ = *list.value;
            std::vector<components::SearchableDropdown::Entry> entries;
            for (const nimbo::Calltheme& theme : themes_) {
                entries.push_back({QString::fromStdString(theme.toString()), [this, theme] { return row(theme); }});
            }
            picker_->setEntries(std::move(entries));
            pages_->setCurrentIndex(dataPage);
            findSelectionAgain();
        }
        refresh();
    }

    void findSelectionAgain() {
        const auto& selected = panel_.selected();
        if (!selected) return;
        const auto again = std::find(themes_.begin(), themes_.end(), *selected);
        if (again != themes_.end() && again->name != selected->name) panel_.select(*again);
    }

    void refresh() {
        error_->setText(texts_.errorLoadingCallThemes());
        picker_->setSearchHint(texts_.searchForCallTheme());
        const styles::BaseTextStyles& fonts = DesignStorage::textStyles();
        if (const auto& selected = panel_.selected()) {
            picker_->setShown(textOf(selected->name), Qt::white, fonts.medium14());
            picker_->setToolTip(styles::plainTextTooltip(textOf(selected->name)));
        } else {
            picker_->setShown(texts_.selectCallTheme(), themes_.empty() ? DesignStorage::colors().grey() : Qt::white,
                              fonts.regular14());
            picker_->setToolTip({});
        }
        create_->setVisible(isSupervisor_);
        const bool chosen = panel_.selected().has_value();
        confirm_->setColour(chosen ? DesignStorage::colors().green() : DesignStorage::colors().grey());
        confirm_->setCursor(chosen ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    QWidget* row(const nimbo::Calltheme& theme) {
        const styles::BaseColors& colours = DesignStorage::colors();
        auto* row = new QWidget;
        row->setToolTip(styles::plainTextTooltip(textOf(theme.name)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 0, 8, 0);
        line->setSpacing(8);
        auto* remove = new components::CircleIconButton(icons::IconStorage::x16().delete_(), Qt::transparent, 20);
        remove->setObjectName(QStringLiteral("callThemeDelete"));
        remove->setImageColour(colours.grey());
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QAbstractButton::clicked, this, [this, theme] { removeTheme(theme); });
        line->addWidget(remove);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addStretch();
        texts->addWidget(lineOf(textOf(theme.name), DesignStorage::textStyles().medium12(), colours.nearBlack()));
        if (!theme.comment.empty()) {
            texts->addWidget(lineOf(textOf(theme.comment), DesignStorage::textStyles().regular10(), colours.grey()));
        }
        texts->addStretch();
        line->addLayout(texts, 1);
        return row;
    }

    void confirm() {
        const auto& selected = panel_.selected();
        if (!selected) return;
        auto attaching = attachTheme(scope_, &panel_, parentWidget(), *selected);
    }

    void removeTheme(const nimbo::Calltheme& theme) {
        picker_->closePopup();
        if (panel_.selected() && panel_.selected()->id == theme.id) panel_.select(std::nullopt);
        if (!theme.id) return;
        auto deleting = deleteTheme(scope_, *theme.id);
    }

    void openCreateDialog() {
        auto* form = new CreateNewCallTheme(scope_, panel_);
        auto onOk = [scope = &scope_, form = QPointer<CreateNewCallTheme>(form),
                     panel = QPointer<CallThemePanelState>(&panel_)] {
            if (!form || !panel || !form->save()) return;
            panel->createDialog().dismiss();
            auto notifier = scope->notifier(callThemeProvider(scope->read(lastAcdGroupIdProvider).acdGroupId));
            // Not awaited: the list's state shows how it went.
            auto creating = notifier->callThemeNew(
                nimbo::Calltheme{.name = panel->typedName().toStdString(), .comment = panel->typedComment().toStdString()});
        };
        // The alert's card is wider than the form.
        auto* centred = new QWidget;
        auto* line = new QHBoxLayout(centred);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(form, 0, Qt::AlignHCenter);
        panel_.keepCreateDialog(components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::none,
                                                        texts_.createNewCallTheme(), QString(),
                                                        {.content = centred, .insantCloseOnButtonPress = false,
                                                         .onOk = std::move(onOk)}));
    }

    state::Scope& scope_;
    CallThemePanelState& panel_;
    QStackedLayout* pages_;
    QLabel* error_;
    components::SearchableDropdown* picker_;
    components::CircleIconButton* create_;
    components::CircleIconButton* confirm_;
    l10n::CorvalaLocalizations texts_ = l10n::CorvalaLocalizations::current();
    bool isSupervisor_ = false;
    Themes themes_;
};

}  // namespace

CallThemeColumn::CallThemeColumn(state::Scope& scope, CallThemePanelState& state, QWidget* parent)
    : QWidget(parent), scope_(scope), state_(state) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&state_, &CallThemePanelState::changed, this, &CallThemeColumn::follow);
    follow();
}

void CallThemeColumn::follow() {
    const bool shown = state_.columnShown();
    setFixedWidth(shown ? shownWidth : 0);
    if (shown && !content_) {
        content_ = new ThemeColumnContent(scope_, state_, this);
        layout()->addWidget(content_);
        content_->show();
    } else if (!shown && content_) {
        // At once, so the group's list is let go before the next after-call work.
        delete content_;
        content_ = nullptr;
    }
}

}  // namespace corvala
