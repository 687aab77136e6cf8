#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

// The first screen: the logo, shown while the permissions are checked. When
// all are granted it asks for the main camera screen; otherwise it tells the
// user what is missing.
class InitialViewController : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::function<QStringList()> missingPermissions;  // empty when all are granted
        std::function<void()> openMainViewController;
        std::function<void(const QString& title, const QString& message)> showAlert;
        // Shows the permissions screen; when not given, an alert names what is missing.
        std::function<void()> presentPermissions;
    };
    explicit InitialViewController(Services services, QWidget* parent = nullptr);

    // viewDidAppear: runs once the screen is shown.
    void viewDidAppear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openPrivacySettingsPermissionsViewController(const QStringList& missing);
    Services m_services;
    bool m_appeared = false;
    bool m_permissionsShown = false;
};
