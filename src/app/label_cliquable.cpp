#include "label_cliquable.h"

#include <QMouseEvent>

void LabelCliquable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clique();
        return;
    }
    QLabel::mousePressEvent(event);
}
