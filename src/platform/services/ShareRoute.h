#pragma once

#include <string>

namespace gp {

/// The phone's share sheet, driven by the Android call sequence: find the intent and player
/// classes, make an intent, set its action, put the extra text, set the type, read the current
/// activity, wrap the intent in a chooser with a title, and start the chooser on the activity.
/// Each step may throw; the steps after a failed one are not reached.
class ShareRoute {
public:
    virtual ~ShareRoute() = default;

    /// Looks up the platform's intent class and the engine's player class by name.
    virtual void FindClasses(const std::string& intentClass, const std::string& playerClass) = 0;
    /// Makes a new intent with the no-argument constructor.
    virtual void NewIntent() = 0;
    /// Sets the intent's action to the intent class's static string of that name.
    virtual void SetAction(const std::string& actionField) = 0;
    /// Puts an extra under the intent class's static string of that name.
    virtual void PutExtra(const std::string& keyField, const std::string& value) = 0;
    /// Sets the intent's type.
    virtual void SetType(const std::string& type) = 0;
    /// Reads the current activity from the player class's static field of that name.
    virtual void ReadCurrentActivity(const std::string& field) = 0;
    /// Wraps the intent in a chooser with the title.
    virtual void CreateChooser(const std::string& title) = 0;
    /// Starts the chooser on the current activity.
    virtual void StartActivity() = 0;

    /// The route in use: the installed one, else the desktop route.
    static ShareRoute& Active();
    /// Installs a route (tests, platforms); nullptr restores the desktop route.
    static void Install(ShareRoute* route);
};

/// The desktop's share: the extra text of a started share goes to the clipboard (kept in memory
/// when there is no window), and a log line tells the player it did. In the browser the text
/// goes to the browser's share sheet where there is one (a phone), else to the clipboard.
class ClipboardShareRoute : public ShareRoute {
public:
    void FindClasses(const std::string& intentClass, const std::string& playerClass) override;
    void NewIntent() override;
    void SetAction(const std::string& actionField) override;
    void PutExtra(const std::string& keyField, const std::string& value) override;
    void SetType(const std::string& type) override;
    void ReadCurrentActivity(const std::string& field) override;
    void CreateChooser(const std::string& title) override;
    void StartActivity() override;

    /// The text last shared.
    const std::string& Shared() const { return m_shared; }

private:
    bool m_intent = false;
    bool m_chooser = false;
    std::string m_text;
    std::string m_shared;
};

} // namespace gp
