#pragma once
#include "media_library/LibraryGridDelegate.h"

#include <QListView>

// A grid of square cells, four to a row whatever the width: each side is
// (width - 6) / 4, as the library screens lay them out.
class LibraryGridView : public QListView {
    Q_OBJECT
public:
    explicit LibraryGridView(QWidget* parent = nullptr);
    int side() const { return m_side; }

    static int sideForWidth(int width) { return std::max(1, (width - 6) / 4); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LibraryGridDelegate m_delegate;
    int m_side = 100;
};
