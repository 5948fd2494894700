#pragma once
#include <string>

#include "ui/State.h"

class Callback;
class Entity2D;
class MainMenuButton;
class SceneManager;
class UILabel;

// A modal question over the state below: a darkened window, a message and
// an OK button with an optional cancel button. Owns its scene, which owns
// every widget. The confirm and cancel callbacks stay their creator's: the
// dialog runs them and never deletes them.
class DialogNotification : public State {
public:
    DialogNotification(const std::string& message, bool withCancel);
    ~DialogNotification() override;

    void Update(float dt) override;
    void Draw() override;

    // The OK press: leaves, then runs the confirm callback (which may end
    // the dialog's life; nothing of it is touched afterwards).
    virtual void Confirm();
    // The cancel press, only while running: the cancel callback when one is
    // set (the dialog stays), else leaves.
    virtual void Cancel();

    void SetConfirmCallback(Callback* callback) { confirmCallback = callback; }
    void SetCancelCallback(Callback* callback) { cancelCallback = callback; }

    SceneManager* GetScene() const { return scene; }
    MainMenuButton* GetOkButton() const { return okButton; }
    MainMenuButton* GetCancelButton() const { return cancelButton; }
    UILabel* GetMessageLabel() const { return messageLabel; }
    Entity2D* GetBackground() const { return background; }
    const std::string& GetMessage() const { return message; }

protected:
    SceneManager* scene = nullptr;  // owned
    MainMenuButton* okButton = nullptr;
    MainMenuButton* cancelButton = nullptr;
    std::string message;
    UILabel* messageLabel = nullptr;
    Entity2D* background = nullptr;
    Callback* confirmCallback = nullptr;  // not owned
    Callback* cancelCallback = nullptr;   // not owned
};
