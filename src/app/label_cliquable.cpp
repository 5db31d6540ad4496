/*
 * Accepts every mouse press and emits clique instead of QLabel's own handling.
 */
#include "app/label_cliquable.h"

#include <QMouseEvent>

void LabelCliquable::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit clique();
}
