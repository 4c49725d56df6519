// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/screen/secret_input_accessible.h"

#include "app/screen/quick_item_accessible.h"
#include "app/screen/secret_input.h"

#include <QAccessible>

namespace {

// Everything is read from the field's properties, which hold only dots: the secret itself
// is out of this interface's reach.
class SecretInputAccessible : public QuickItemAccessible,
                              public QAccessibleTextInterface,
                              public QAccessibleActionInterface {
public:
    explicit SecretInputAccessible(SecretInput* field)
        : QuickItemAccessible(field) {}

    // The factory makes this interface for SecretInputs alone.
    [[nodiscard]] SecretInput* field() const { return qobject_cast<SecretInput*>(object()); }

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::EditableText; }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = placement();
        state.editable = true;
        state.passwordEdit = true;
        state.focusable = true;
        state.focused = field()->hasActiveFocus();
        return state;
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name:
            return field()->placeholderText();
        case QAccessible::Description:
            return field()->warning();
        case QAccessible::Value:
            return field()->text();
        default:
            return {};
        }
    }
    // Nothing is typed or named through an assistive program.
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface*>(this);
        default:
            return nullptr;
        }
    }

    // The text interface: the dots, the caret and the selection. As with Qt Quick's own
    // text items, a program cannot select through it, and it gives no character's place.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const bool first = selectionIndex == 0 && selectionCount() == 1;
        *startOffset = first ? field()->selectionStart() : 0;
        *endOffset = first ? field()->selectionEnd() : 0;
    }
    [[nodiscard]] int selectionCount() const override {
        return field()->selectionStart() != field()->selectionEnd() ? 1 : 0;
    }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    [[nodiscard]] int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override { return field()->length(); }
    [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    [[nodiscard]] QString attributes(int /*offset*/, int* startOffset,
                                     int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        return {};
    }

    // The action interface: only the focus.
    [[nodiscard]] QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == setFocusAction()) {
            field()->forceActiveFocus(Qt::OtherFocusReason);
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*actionName*/) const override {
        return {};
    }
};

QAccessibleInterface* secretInputInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(SecretInput::staticMetaObject.className())) {
        if (auto* field = qobject_cast<SecretInput*>(object)) {
            return new SecretInputAccessible(field);
        }
    }
    return nullptr;
}

void tell(SecretInput& field, QAccessible::Event change) {
    if (QAccessible::isActive()) {
        QAccessibleEvent event(&field, change);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void makeAccessible(SecretInput& field) {
    // Qt asks the factories for an object's class names from its own upwards: SecretInput
    // comes before QQuickItem, for which Qt Quick makes its interface.
    static const bool installed = [] {
        QAccessible::installFactory(secretInputInterface);
        return true;
    }();
    static_cast<void>(installed);
    QObject::connect(&field, &SecretInput::placeholderTextChanged, &field,
                     [&field] { tell(field, QAccessible::NameChanged); });
    QObject::connect(&field, &SecretInput::warningChanged, &field,
                     [&field] { tell(field, QAccessible::DescriptionChanged); });
}
