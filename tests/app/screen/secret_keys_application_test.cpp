// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The secret field's keys reach no event filter of the application, Qt's accessibility
// bridge among them, even while that bridge holds keys back as it does for a screen reader.
#include "app/screen/secret_input.h"
#include "app/screen/secret_keys_application.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An application event filter that does with key events what Qt's AT-SPI bridge does while a
// screen reader listens: it notes each key it sees come from the system (its text, which the
// bridge sends on to the registry), keeps it, and sends a copy of it to the same receiver a
// moment later, as once the screen reader has answered.
// As the bridge copies a key: a new event, which is not spontaneous.
QKeyEvent* copyOf(const QKeyEvent& key) {
    return new QKeyEvent(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                         key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                         key.isAutoRepeat(), static_cast<quint16>(key.count()));
}

class HoldingFilter : public QObject {
public:
    QString seen;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress) {
            seen += key->key() == Qt::Key_Tab ? QStringLiteral("<Tab>") : key->text();
        }
        QPointer<QObject> receiver(target);
        std::shared_ptr<QKeyEvent> kept(copyOf(*key));
        QTimer::singleShot(30, [receiver, kept] {
            if (receiver != nullptr) {
                QCoreApplication::postEvent(receiver, copyOf(*kept));
            }
        });
        return true;
    }
};

// A field that keeps the text of the keys it is given, as any text field would.
class PlainField : public QQuickItem {
public:
    explicit PlainField(QQuickItem* parent)
        : QQuickItem(parent) {}
    QString typed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
            typed += event->text();
            event->accept();
        } else {
            event->ignore();
        }
    }
};

// Types each character of `text` with its own key, as a user does.
void type(QWindow& window, const char* text) {
    for (const char* at = text; *at != '\0'; ++at) {
        QTest::keyClick(&window, *at);
    }
}

class SecretKeys : public testing::Test {
protected:
    void SetUp() override {
        window_.resize(200, 100);
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the window's content owns both.
        plain_ = new PlainField(window_.contentItem());
        plain_->setActiveFocusOnTab(true);
        secret_ = new SecretInput(window_.contentItem()); // NOLINT(*-owning-memory)
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        plain_->forceActiveFocus();
        qApp->installEventFilter(&filter_);
    }
    void TearDown() override { qApp->removeEventFilter(&filter_); }

    QQuickWindow window_;
    PlainField* plain_ = nullptr;
    SecretInput* secret_ = nullptr;
    HoldingFilter filter_;
};

TEST_F(SecretKeys, ReachNoFilterEvenRightAfterAHeldTab) {
    // Typed at once: Tab is still held back when the secret's keys come, and the focus has
    // not moved yet.
    type(window_, "ab");
    QTest::keyClick(&window_, Qt::Key_Tab);
    type(window_, "XY7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return secret_->length() == 3; }, 5000))
        << "the secret field has " << secret_->length() << " characters";
    EXPECT_EQ(plain_->typed, QStringLiteral("ab"));
    EXPECT_EQ(filter_.seen, QStringLiteral("ab<Tab>"));

    // Back out, and on typing at once: those keys belong to the plain field again.
    QTest::keyClick(&window_, Qt::Key_Backtab, Qt::ShiftModifier);
    type(window_, "cd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain_->typed.size() == 4; }, 5000))
        << "the plain field has \"" << plain_->typed.toStdString() << "\"";
    EXPECT_EQ(plain_->typed, QStringLiteral("abcd"));
    EXPECT_EQ(secret_->length(), 3);
    EXPECT_EQ(filter_.seen.right(2), QStringLiteral("cd"));
    EXPECT_FALSE(filter_.seen.contains(u'X') || filter_.seen.contains(u'Y') ||
                 filter_.seen.contains(u'7'));
}

} // namespace

int main(int argc, char* argv[]) {
    SecretKeysApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
