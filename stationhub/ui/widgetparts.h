#pragma once

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QRect>
#include <QString>

// Small helpers for the server's windows, which place their widgets by hand
// as the Windows forms did.
namespace stationhub {

QFont fontOf(const QString &family, int pixels, bool bold = false);
// A named label at a fixed place.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry);
QPushButton *pushButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry);
// A white, filled background, as the server's panels and dialogs have.
void setWhiteBackground(QWidget *widget);
// A named item added to a menu.
QAction *menuItem(QMenu *menu, const char *name, const QString &text, bool enabled = true);

}  // namespace stationhub
