#pragma once

#include <QWidget>

class ReportDocument;

namespace teloran {

// One page of a laid-out report on a grey desk, at a zoom: 1.0 shows the
// paper in its real size on a screen of the usual resolution. It lives in a
// scroll area, which scrolls it when it is larger than the window.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setDocument(const ReportDocument* document);
    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The zoom at which the page's width, or the whole page, fits a viewport.
    double zoomForWidth(int width) const;
    double zoomForPage(QSize viewport) const;

    // The paper in pixels at the current zoom.
    QRect paperRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerDot(double zoom) const;
    void updateSize();

    const ReportDocument* m_document = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace teloran
