/*
 * Builds and removes the call-theme picker of the operator panel. CallThemeColumn follows one
 * boolean provider and creates or deletes a ThemeColumnContent with it. The content copies
 * provider state into its members through two watches and draws its widgets from those copies.
 * User actions go the other way, to the CallThemePanelNotifier, and a changed selection comes back
 * through the first watch instead of being set here.
 */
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

// The colour goes into WindowText, the palette role a label draws its text in by default. The line
// has no parent until a layout takes it.
components::ElidedLabel* lineOf(const QString& text, const QFont& font, const QColor& colour) {
    auto* line = new components::ElidedLabel(text);
    line->setFont(font);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    return line;
}

// Attaches the selected theme; the error alert over `context` when that
// fails and the context is still there.
QCoro::Task<> attachTheme(std::shared_ptr<CallThemePanelNotifier> panel, QPointer<QWidget> context,
                          l10n::CorvalaLocalizations texts) {
    // The parameters are held by value because this coroutine outlives the click that started it:
    // across the await, the content that passed `texts` may already be deleted.
    const bool attached = co_await panel->attachSelected();
    if (attached || !context) co_return;
    components::simpleAlert(*context, texts, components::AlertKind::error, texts.errorDataLoading(),
                            texts.couldNotSaveThisCallTheme());
}

// Lives only while the column is shown. It keeps no selection of its own: selected_ mirrors the
// panel state, and themes_ is the list last delivered for the current group.
class ThemeColumnContent : public QWidget {
public:
    // Reads texts_ up front because refresh() can run from the first watch before the second has
    // assigned it. Widgets created here without a parent get one when their page or layout is
    // added, so each has to end up in pages_.
    ThemeColumnContent(state::Scope& scope, QWidget* parent)
        : QWidget(parent), scope_(scope), texts_(scope.read(textsProvider)), pages_(new QStackedLayout(this)),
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
        white.setColor(QPalette::WindowText, DesignStorage::colors().white());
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

        // The index counts entries in the order show() passed them, which is the order of themes_.
        // Filling the picker in another order, or changing themes_ without new entries, would
        // select the wrong theme.
        connect(picker_, &components::SearchableDropdown::chosen, this,
                [this](int index) { panel()->select(themes_.at(static_cast<std::size_t>(index))); });
        connect(picker_, &components::SearchableDropdown::searchTextChanged, this,
                [this](const QString& text) { panel()->setSearchText(text); });
        connect(confirm_, &QAbstractButton::clicked, this, [this] { confirm(); });
        connect(create_, &QAbstractButton::clicked, this, [this] { openCreateDialog(); });

        // Apart from the list, which a keystroke in the search must not rebuild.
        state::watch(this, scope_, [this](state::Ref& ref) {
            // A change of the search text also lands here, as the whole panel state is watched;
            // refresh() leaves the entries alone, so that costs only a restyling.
            selected_ = ref.watch(callThemePanelProvider).selected;
            refresh();
        });
        state::watch(this, scope_, [this](state::Ref& ref) {
            texts_ = ref.watch(textsProvider);
            isSupervisor_ = ref.watch(userProvider).isSupervisor;
            // The inner watch picks the group and the outer one its list. When the last
            // distribution group goes from 3 to 5, say, this runs again, watches the list of 5 and
            // shows that instead.
            show(ref.watch(callThemeProvider(ref.watch(lastAcdGroupIdProvider).acdGroupId)));
        });
    }

private:
    // The values are indexes into pages_, so their order must match the order in which the
    // constructor adds the pages: progress ring, error text, picker.
    enum Page { loadingPage, errorPage, dataPage };

    // The error is tested first, so a failed load shows the error page even if an earlier value is
    // still held. The progress ring appears only when there is neither error nor value.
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
                // The closure builds the row only when called and holds its own copy of the theme,
                // so it stays usable after themes_ has been replaced.
                entries.push_back({QString::fromStdString(theme.toString()), [this, theme] { return row(theme); }});
            }
            picker_->setEntries(std::move(entries));
            pages_->setCurrentIndex(dataPage);
            findSelectionAgain();
        }
        refresh();
    }

    std::shared_ptr<CallThemePanelNotifier> panel() const { return scope_.notifier(callThemePanelProvider); }

    // Brings the selection up to date with a new list. If the matching theme now has another name,
    // the panel gets the new record and the picker follows from there; with an unchanged name
    // nothing is sent. A selection the list no longer holds is kept.
    void findSelectionAgain() {
        if (!selected_) return;
        const auto again = std::find(themes_.begin(), themes_.end(), *selected_);
        if (again != themes_.end() && again->name != selected_->name) panel()->select(*again);
    }

    // Redraws everything that depends on the texts, the selection, the list's emptiness or the
    // supervisor flag. It reads members only and changes no panel state, so both watches can call
    // it in any order and as often as they like.
    void refresh() {
        error_->setText(texts_.errorLoadingCallThemes());
        picker_->setSearchHint(texts_.searchForCallTheme());
        const styles::BaseTextStyles& fonts = DesignStorage::textStyles();
        const styles::BaseColors& colours = DesignStorage::colors();
        if (selected_) {
            picker_->setShown(textOf(selected_->name), colours.white(), fonts.medium14());
            picker_->setToolTip(styles::plainTextTooltip(textOf(selected_->name)));
        } else {
            // Without a selection the prompt is white when there are themes to choose from and
            // grey when the list is empty.
            picker_->setShown(texts_.selectCallTheme(), themes_.empty() ? colours.grey() : colours.white(),
                              fonts.regular14());
            picker_->setToolTip({});
        }
        create_->setVisible(isSupervisor_);
        const bool chosen = selected_.has_value();
        // Only the look changes, the button stays enabled; it is confirm() that ignores a click
        // without a selection.
        confirm_->setColour(chosen ? colours.green() : colours.grey());
        confirm_->setCursor(chosen ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    // Builds one entry: the delete image on the left, then the name with the comment under it when
    // there is one. The row is returned without a parent, so the caller has to take it over.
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
        // The theme is captured by value, since the button can be clicked long after the list that
        // built the row was replaced.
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
        if (!selected_) return;
        // The alert is tied to the parent column, not to this content, which is deleted if the
        // column hides during the save. The task is not awaited; the coroutine runs on by itself.
        auto attaching = attachTheme(panel(), parentWidget(), texts_);
    }

    void removeTheme(const nimbo::Calltheme& theme) {
        picker_->closePopup();
        auto deleting = panel()->deleteTheme(theme);
    }

    // The dialog lives on the window, above the panel: it reaches the panel
    // only while the panel lives, and closes with it.
    void openCreateDialog() {
        const std::weak_ptr<CallThemePanelNotifier> panel = this->panel();
        auto* form = new CreateNewCallTheme(scope_.read(textsProvider), panel);
        auto onOk = [form = QPointer<CreateNewCallTheme>(form), panel] {
            const auto live = panel.lock();
            // A form or panel that is gone, or a save() that returns false, ends the click here
            // and leaves the dialog as it is, because the button does not close it. `live` holds
            // the panel through the two calls below.
            if (!form || !live || !live->mounted() || !form->save()) return;
            live->createDialog().dismiss();
            // createTyped() takes the name and comment from the panel state, so it has to come
            // after a successful save().
            live->createTyped();
        };
        // The alert's card is wider than the form.
        auto* centred = new QWidget;
        auto* line = new QHBoxLayout(centred);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(form, 0, Qt::AlignHCenter);
        // The panel keeps the handle, which lets it close the dialog when after-call work ends or
        // the panel itself goes.
        this->panel()->keepCreateDialog(components::simpleAlert(
            *this, texts_, components::AlertKind::none, texts_.createNewCallTheme(), QString(),
            {.content = centred, .insantCloseOnButtonPress = false, .onOk = std::move(onOk)}));
    }

    state::Scope& scope_;
    l10n::CorvalaLocalizations texts_;
    QStackedLayout* pages_;
    QLabel* error_;
    components::SearchableDropdown* picker_;
    components::CircleIconButton* create_;
    components::CircleIconButton* confirm_;
    bool isSupervisor_ = false;
    // Written only by the first watch; select() on the panel is the way to change it.
    std::optional<nimbo::Calltheme> selected_;
    // A copy of the list behind the picker's entries, position by position.
    Themes themes_;
};

}  // namespace

CallThemeColumn::CallThemeColumn(state::Scope& scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is set before the watch because follow() adds the content to it.
    state::watch(this, scope_, [this](state::Ref& ref) { follow(ref.watch(callThemeColumnShownProvider)); });
}

// Repeated calls with the same value change nothing: content is built only when there is none and
// deleted only when there is some.
void CallThemeColumn::follow(bool shown) {
    setFixedWidth(shown ? shownWidth : 0);
    if (shown && !content_) {
        content_ = new ThemeColumnContent(scope_, this);
        layout()->addWidget(content_);
        content_->show();
    } else if (!shown && content_) {
        // At once, so the group's list is let go before the next after-call work.
        delete content_;
        // Qt takes a deleted widget out of its layout and parent by itself. The null makes the
        // next call with true build fresh content.
        content_ = nullptr;
    }
}

}  // namespace corvala

#include "moc_call_theme_column.cpp"
