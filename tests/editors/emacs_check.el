;;; emacs_check.el --- run by `emacs --batch' with the mode loaded  -*- lexical-binding: t -*-
;; The mode of the classes fixture (first line ".. tavix"), the face of each
;; probed character (classes.expected), and the flymake back-end on the
;; two-file book: its diagnostics with lines and texts.
;; Variables set before: tavix-check-fixture, -expected, -book, tavix-program.
(require 'tavix-mode)
(defvar tavix-check-fixture)
(defvar tavix-check-expected)
(defvar tavix-check-book)
(defvar tavix-check-failures nil)
(defun tavix-check-fail (fmt &rest args)
  (push (apply #'format fmt args) tavix-check-failures))

(defconst tavix-check-faces
  '((font-lock-keyword-face . "command") (font-lock-comment-face . "comment")
    (font-lock-variable-name-face . "escape") (font-lock-constant-face . "code")
    (font-lock-string-face . "title")))

(find-file tavix-check-fixture)
(unless (eq major-mode 'tavix-mode)
  (tavix-check-fail "the fixture (first line \".. tavix\") opens in %s" major-mode))
(font-lock-ensure)
(with-temp-buffer
  (insert-file-contents tavix-check-expected)
  (dolist (row (split-string (buffer-string) "\n" t))
    (unless (string-prefix-p "#" row)
      (let* ((f (split-string row))
             (l (string-to-number (nth 0 f))) (c (string-to-number (nth 1 f))) (want (nth 2 f))
             (face (with-current-buffer (get-file-buffer tavix-check-fixture)
                     (save-excursion
                       (goto-char (point-min))
                       (forward-line (1- l))
                       (forward-char (1- c))
                       (get-text-property (point) 'face))))
             (face (if (consp face) (car face) face))
             (got (or (cdr (assq face tavix-check-faces)) (if face (format "%s" face) "text"))))
        (unless (string= got want)
          (tavix-check-fail "line %d column %d: %s expected, the mode gives %s" l c want got))))))

;; flymake's back-end on the book's main document.
(find-file (expand-file-name "main.tvx" tavix-check-book))
(unless (eq major-mode 'tavix-mode)
  (tavix-check-fail "main.tvx opens in %s" major-mode))
(let ((reported 'none))
  (tavix-flymake (lambda (diags &rest _) (setq reported diags)))
  (with-timeout (30 (tavix-check-fail "flymake: no report in 30 s"))
    (while (eq reported 'none) (accept-process-output nil 0.05)))
  (unless (eq reported 'none)
    (let ((got (mapcar (lambda (d)
                         (format "%d %s %s" (line-number-at-pos (flymake-diagnostic-beg d))
                                 (flymake-diagnostic-type d) (flymake-diagnostic-text d)))
                       reported))
          (want '("2 :warning UNKNOWN COMMAND: <.xx>" "3 :warning chap.tvx:4: UNKNOWN COMMAND: <.yy>")))
      (unless (equal got want)
        (tavix-check-fail "flymake: %S, not %S" got want))))
  (when (directory-files tavix-check-book nil "\\`\\.tavix-flymake")
    (tavix-check-fail "flymake left its copy of the buffer behind")))

(if tavix-check-failures
    (progn (dolist (f (reverse tavix-check-failures)) (message "FAIL: %s" f))
           (kill-emacs 1))
  (message "emacs: the mode, its highlighting and flymake are right")
  (kill-emacs 0))
