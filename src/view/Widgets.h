#pragma once
// The widgets of our own the view shows controls with: a picture area (picture boxes and
// images) and a button that can show picture faces (graphical command buttons).
#include "forms/Picture.h"

#include <QPushButton>
#include <QWidget>

namespace view {

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void setPicture(forms::Picture picture);
    const forms::Picture& picture() const { return picture_; }
    void setStretch(bool stretch);
    void setBorder(bool border);
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    forms::Picture picture_;
    bool stretch_ = false;
    bool border_ = false;
};

// A push button; a graphical one (style 1) with a picture shows its picture (the down
// picture while pressed, the disabled picture while disabled) instead of the usual face.
class FaceButton : public QPushButton {
    Q_OBJECT
public:
    explicit FaceButton(QWidget* parent = nullptr);
    void setPictures(bool graphical, forms::Picture normal, forms::Picture down, forms::Picture disabled);
    bool showsPicture() const { return graphical_ && picture_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    bool graphical_ = false;
    forms::Picture picture_, down_, disabled_;
};

} // namespace view
