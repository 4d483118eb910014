/*
 * Keeps a captcha picture with its answer field folded to zero height until an image arrives, then
 * unfolds it with a short animation. setImage() is the entry: it passes the image to
 * updateCaptcha(), which asks the window for room, waits and only then sets shown_ and slides the
 * block in. Visibility, height and the choice between picture and spinner are all derived in
 * refresh(), so code that changes shown_, picture_ or reloading_ has to call it afterwards. The
 * owner is told of edits, reloads and size steps through callbacks in the config, and those tested
 * before a call may be left unset.
 */
#include "app/features/sign_in/screens/captcha.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/features/sign_in/state/login_validation.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/scope.h"

namespace corvala::auth {
namespace {

constexpr QSize pictureSize{200, 75};
constexpr int slideMs = 800;

}  // namespace

Captcha::Captcha(platform::state::Scope& scope, Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), block_(new QWidget(this)), pictureLabel_(styles::plainLabel()),
      pictureStack_(new QStackedLayout) {
    // Read once and not watched: the texts keep the language the widget was built in.
    const auto texts = scope.read(textsProvider);
    answer_ = new LoginTextField({.label = texts.loginCaptcha(),
                                  .required = true,
                                  .validator = config_.validator,
                                  .onSubmit = config_.onSubmit,
                                  .windowStep = config_.windowStep});
    // The field is narrow: the reload button shows its picture alone, its text as the tooltip.
    auto* reloadButton = new QToolButton;
    reloadButton->setObjectName(QStringLiteral("captchaReload"));
    reloadButton->setAutoRaise(true);
    reloadButton->setFixedSize(28, 28);
    reloadButton->setIcon(icons::IconStorage::x16().reload().icon(
        {.color = styles::DesignStorage::colors().nearBlack()}));
    reloadButton->setToolTip(texts.buttonReload());
    connect(reloadButton, &QToolButton::clicked, this, [this] {
        if (config_.onReload) config_.onReload();
    });
    answer_->setSuffix(reloadButton);
    answer_->setErrorText(texts.loginValidCaptchaIsNeeded());
    // The field starts with the "needed" error; the first change of text while needsInput_ is set
    // removes it. textChanged also reports changes made by code, so onChanged hears of those too.
    connect(&answer_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (needsInput_) {
            needsInput_ = false;
            answer_->setErrorText(std::nullopt);
        }
        if (config_.onChanged) config_.onChanged(text);
    });

    auto* pictureBox = new QWidget;
    pictureBox->setFixedSize(pictureSize);
    pictureStack_->setContentsMargins(0, 0, 0, 0);
    pictureBox->setLayout(pictureStack_);
    pictureLabel_->setAlignment(Qt::AlignCenter);
    // Added first, so it is index 0 of the stack, and the spinner below is index 1; refresh()
    // selects by these numbers.
    pictureStack_->addWidget(pictureLabel_);
    auto* spinner = new QWidget;
    auto* spinnerRow = new QVBoxLayout(spinner);
    spinnerRow->addWidget(new components::CircularProgress(36), 0, Qt::AlignCenter);
    pictureStack_->addWidget(spinner);

    auto* column = new QVBoxLayout(block_);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(10);
    column->addWidget(pictureBox, 0, Qt::AlignHCenter);
    column->addWidget(answer_, 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(block_);
    // Folds the widget from the start if there is nothing to show yet.
    refresh();
}

void Captcha::setImage(const std::optional<QString>& image) {
    if (image == image_) return;
    image_ = image;
    updateCaptcha(image);
    // Withdrawing the image from a shown block gives back the same pictureRoom that
    // updateCaptcha() asked for. Clearing shown_ lets the next image go through the whole
    // unfolding again.
    if (!image && shown_) {
        showing_.cancel();
        shown_ = false;
        if (config_.windowStep) config_.windowStep(WindowSizeAction::shrink, pictureRoom);
        refresh();
    }
}

void Captcha::updateCaptcha(const std::optional<QString>& image) {
    picture_ = captchaPicture(image);
    refresh();
    // Once the block is shown or about to be, a new image only replaces the picture. Without this
    // test each reload would ask the window to expand once more.
    if (!picture_ || shown_ || showing_.isActive()) return;
    if (config_.windowStep) config_.windowStep(WindowSizeAction::expand, pictureRoom);
    // The room is requested before the delay starts, so the window can grow before the block
    // appears.
    showing_ = platform::scheduler().singleShot(shownDelay, [this] {
        shown_ = true;
        refresh();
        slideIn();
    });
}

bool Captcha::isBlockShown() const { return !block_->isHidden(); }

void Captcha::setReloading(bool reloading) {
    if (reloading_ == reloading) return;
    reloading_ = reloading;
    refresh();
}

void Captcha::refresh() {
    const bool visible = shown_ && picture_;
    block_->setVisible(visible);
    // A hidden block must take no space in the form, so the height is fixed at 0 and not left to
    // the layout.
    setFixedHeight(visible ? block_->sizeHint().height() : 0);
    if (picture_) pictureLabel_->setPixmap(QPixmap::fromImage(*picture_));
    pictureStack_->setCurrentIndex(reloading_ ? 1 : 0);
}

void Captcha::slideIn() {
    const int duration = styles::animationMs(slideMs);
    // With no animation time the block simply stays where refresh() put it, fully opaque.
    if (duration == 0) return;
    auto* fade = new QGraphicsOpacityEffect(block_);
    block_->setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(block_);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    auto* slide = new QPropertyAnimation(block_, "pos", group);
    // Starts 35 percent of the height lower, in whole pixels: a block 200 high begins at y 70. It
    // ends at 0, 0, where the outer layout with its zero margins places it.
    slide->setStartValue(QPoint(0, block_->height() * 35 / 100));
    slide->setEndValue(QPoint(0, 0));
    for (auto* animation : {opacity, slide}) {
        animation->setDuration(duration);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    // Removing the effect also deletes it, so the block is drawn directly again after the fade.
    connect(group, &QParallelAnimationGroup::finished, block_, [this] { block_->setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace corvala::auth

#include "moc_captcha.cpp"
