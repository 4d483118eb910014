#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/features/sign_in/screens/login_text_field.h"
#include "platform/scheduler.h"

class QLabel;
class QStackedLayout;

namespace platform::state {
class Scope;
}

namespace corvala::auth {

// The captcha block of the login form: the PBX's picture (200 by 75 px), or
// a spinner in its place while a new one is fetched, and the answer field
// with a reload button. It shows nothing until a picture came; the first
// picture asks the window for 175 px more and the block slides and fades in;
// a picture going away gives the room back. The answer stays through reloads
// and failed attempts.
class Captcha : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureRoom = 175;
    static constexpr platform::Duration shownDelay{200};

    struct Config {
        std::function<void()> onSubmit;
        std::function<void(const QString&)> onChanged;
        // Fetches a new picture; the form shows the spinner meanwhile.
        std::function<void()> onReload;
        std::function<std::optional<QString>(const QString& label)> validator;
        std::function<void(WindowSizeAction, int)> windowStep;
    };

    Captcha(platform::state::Scope& scope, Config config, QWidget* parent = nullptr);

    // The picture as base64 text, bare or as a data URL; none, or text that
    // is not base64, is no picture.
    void setImage(const std::optional<QString>& image);

    // The spinner in place of the picture.
    void setReloading(bool reloading);

    bool isBlockShown() const;
    bool isReloading() const { return reloading_; }
    const std::optional<QImage>& picture() const { return picture_; }
    LoginTextField& answer() { return *answer_; }

private:
    void updateCaptcha(const std::optional<QString>& image);
    void refresh();
    void slideIn();

    Config config_;
    std::optional<QString> image_;
    std::optional<QImage> picture_;
    bool reloading_ = false;
    bool shown_ = false;
    bool needsInput_ = true;
    QWidget* block_;
    QLabel* pictureLabel_;
    QStackedLayout* pictureStack_;
    LoginTextField* answer_;
    platform::TimerHandle showing_;
};

}  // namespace corvala::auth
