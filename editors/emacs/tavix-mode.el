;;; tavix-mode.el --- Major mode for TAVIX documents  -*- lexical-binding: t -*-

;;; Commentary:

;; Highlights TAVIX source: command lines, comments, escapes, printer codes
;; and the titles of .tl, .he, .fo, .eh, .oh, .ef and .of (the same classes
;; as the other editors' grammars), and checks the buffer as you type with
;; flymake, through `tavix --lint --where'.  Files ending in .tvx, and files
;; whose first line is the comment ".. tavix", open in this mode.
;;
;; For the language server (tavix-lsp) with eglot:
;;   (add-to-list 'eglot-server-programs '(tavix-mode "tavix-lsp"))

;;; Code:

(require 'flymake)
(require 'rx)

(defgroup tavix nil
  "TAVIX documents."
  :group 'languages)

(defcustom tavix-program "tavix"
  "The formatter that checks the buffer."
  :type 'string)

(defcustom tavix-lint-options nil
  "Options for the check, such as (\"--utf8\")."
  :type '(repeat string))

(defconst tavix--escape
  (rx (or (seq "\\\\" (+ (not (any "\\" "\n"))) "\\\\")
          "\\\\"
          (seq "\\" (not (any "\\" "\"" "\n")) (* (not (any "\\" "\n"))) (or "\\" eol))))
  "An escape: \\name\\, \\name at the end of a line, or \\\\.")

(defconst tavix-font-lock-keywords
  `((,(rx bol ".." (* nonl)) 0 font-lock-comment-face)
    (,(rx "\\\"" (* nonl)) 0 font-lock-comment-face)
    (,(rx bol "." (* (not (any " \t\\" "\n")))) 0 font-lock-keyword-face)
    (,tavix--escape 0 font-lock-variable-name-face)
    (,(rx (any "^~") nonl) 0 font-lock-constant-face)
    (,(rx bol "." (or "tl" "he" "fo" "eh" "oh" "ef" "of") (* (not (any " \t\\" "\n")))
          (+ (any " \t")) (group (* nonl)))
     1 font-lock-string-face keep))
  "Highlighting of TAVIX source.")

(defvar tavix-mode-syntax-table
  (let ((table (make-syntax-table)))
    (modify-syntax-entry ?\\ "." table)
    (modify-syntax-entry ?\" "." table)
    (modify-syntax-entry ?' "." table)
    table)
  "Syntax table of `tavix-mode': no strings or escapes of the usual kind.")

;;;###autoload
(define-derived-mode tavix-mode text-mode "TAVIX"
  "Major mode for TAVIX documents."
  (setq-local font-lock-defaults '(tavix-font-lock-keywords t))
  (setq-local comment-start ".. ")
  (setq-local comment-start-skip "^\\.\\.[ \t]*")
  (setq-local comment-end "")
  (add-hook 'flymake-diagnostic-functions #'tavix-flymake nil t))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.tvx\\'" . tavix-mode))
;;;###autoload
(add-to-list 'magic-mode-alist '("\\`\\.\\.[ \t]*tavix\\b" . tavix-mode))

(defvar-local tavix--flymake-process nil)

(defconst tavix--errors
  (rx bos (or "Can't open" "Error on reading" "Runaway document" "Too many characters pushed back"
              "source(): FSTACK overflow" "action():" "inaction():" ".wh: used up"
              "apatch():" "/.n/not yet implemented"))
  "The messages that end the run or make its exit status 1.")

(defun tavix--messages (output source temp)
  "The diagnostics for SOURCE of the --where messages in OUTPUT.
Messages of the buffer's file (checked as TEMP) are placed on their
line; those of other files (a sourced chapter) on the .so line that
reads the file, or the first line."
  (let (diags)
    (with-temp-buffer
      (insert output)
      (goto-char (point-min))
      (while (re-search-forward "^\\([^:\n]+\\):\\([0-9]+\\): \\(.*\\)$" nil t)
        (let* ((file (match-string 1))
               (line (string-to-number (match-string 2)))
               (text (match-string 3))
               (here (string= (file-name-nondirectory file) (file-name-nondirectory temp)))
               ;; Errors are those that make the exit status 1 (a file not
               ;; found or not read, a fatal end); the rest are warnings.
               (type (if (string-match-p tavix--errors text) :error :warning)))
          (unless here
            ;; A message of a sourced file: at the .so line that reads it.
            (setq text (format "%s:%d: %s" file line text)
                  line (with-current-buffer source
                         (save-excursion
                           (goto-char (point-min))
                           (let ((case-fold-search t))
                             (if (re-search-forward
                                  (concat "^\\.so[ \t]+" (regexp-quote (file-name-nondirectory file)))
                                  nil t)
                                 (line-number-at-pos)
                               1))))))
          (with-current-buffer source
            (let ((region (flymake-diag-region source (max line 1))))
              (push (flymake-make-diagnostic source (car region) (cdr region) type text)
                    diags))))))
    (nreverse diags)))

(defun tavix-flymake (report-fn &rest _args)
  "Flymake back-end: `tavix --lint --where' on the buffer, calling REPORT-FN."
  (unless (executable-find tavix-program)
    (error "Cannot find %s" tavix-program))
  (when (process-live-p tavix--flymake-process)
    (kill-process tavix--flymake-process))
  (let* ((source (current-buffer))
         (dir (if buffer-file-name (file-name-directory buffer-file-name) default-directory))
         ;; Beside the file, so that .so finds what the file sources.
         (temp (make-temp-file (expand-file-name ".tavix-flymake-" dir) nil ".tvx"))
         (output (generate-new-buffer " *tavix-flymake*")))
    (save-restriction
      (widen)
      (write-region (point-min) (point-max) temp nil 'silent))
    (setq tavix--flymake-process
          (let ((default-directory dir))
           (make-process
           :name "tavix-flymake" :noquery t :connection-type 'pipe
           :buffer output
           :command (append (list tavix-program) tavix-lint-options
                            (list "--lint" "--where" (file-name-nondirectory temp)))
           :sentinel
           (lambda (proc _event)
             (when (memq (process-status proc) '(exit signal))
               (unwind-protect
                   (when (and (buffer-live-p source)
                              (eq proc (buffer-local-value 'tavix--flymake-process source)))
                     (funcall report-fn
                              (tavix--messages (with-current-buffer output (buffer-string))
                                               source temp)))
                 (delete-file temp)
                 (kill-buffer output)))))))))

(provide 'tavix-mode)
;;; tavix-mode.el ends here
