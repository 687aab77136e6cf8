#pragma once

// Told when the user finished the permissions screen with every permission
// granted; it closes the screen and opens the main camera screen.
class PermissionsViewControllerDelegate {
public:
    virtual ~PermissionsViewControllerDelegate() = default;
    virtual void permissionsViewControllerIsComplete() = 0;
};
