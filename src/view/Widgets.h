#pragma once
// The widgets of our own the view shows controls with: a picture area (picture boxes and
// images) and a button that can show picture faces (graphical command buttons).
#include "forms/Picture.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace view {

class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void setPicture(forms::Picture picture);
    const forms::Picture& picture() const { return picture_; }
    void setStretch(bool stretch);
    bool stretch() const { return stretch_; }
    void setBorder(bool border);
    bool border() const { return border_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    forms::Picture picture_;
    bool stretch_ = false;
    bool border_ = false;
};

// A frame: a plain area holding other controls, drawn with a group border and its caption
// at the top left while it has a border.
class FrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrameWidget(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    void setBorder(bool border);
    bool border() const { return border_; }
protected:
    void paintEvent(QPaintEvent* event) override;
private:
    QString title_;
    bool border_ = true;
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
